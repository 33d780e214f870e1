// The "[Starports]" table.
#include <array>

#include "navigation/navigation_screens.h"
#include "screen/helpers.h"
#include "screen/input.h"

namespace quenthar {

namespace {

// The columns here must agree with the literal ones in draw_starport_row and draw_bearing. The tab
// after "No." stops at column 8, where the names start.
void draw_headings(WINDOW* window) {
    static constexpr std::array<ColumnHeading, 5> kHeadings{{{2, "No.\tName"},
                                                             {27, "Trade Class"},
                                                             {41, "Distance"},
                                                             {52, "Direction"},
                                                             {63, "Spectral Class"}}};
    wattrset(window, A_BOLD);
    mvwaddstr(window, 0, 27, "[Starports]");
    draw_table_headings(window, 2, kHeadings);
}

// Sol to Barnards Star, 6.1 light-years along negative x, reads 6.100 and 180. The degree sign is
// added at the cursor, so it follows the number whether that has one digit or three.
void draw_bearing(WINDOW* window, int row, float distance, int direction) {
    mvwprintw(window, row, 41, "%1.3f", static_cast<double>(distance));
    mvwprintw(window, row, 52, "%i", direction);
    waddch(window, ACS_DEGREE);
}

void draw_starport_row(Game& game, WINDOW* window, int port) {
    const Starport& starport = starports[static_cast<std::size_t>(port)];
    const int row = 4 + port;
    // The chart's entry for the current starport keeps old values, so this row passes zeros
    // instead of reading it.
    if (port == game.state.current_port) {
        // The blanks between number and name are not written on the ship's own row.
        wattrset(window, COLOR_PAIR(kGreenOnBlack) | A_BOLD);
        mvwprintw(window, row, 2, "%i", port + 1);
        mvwaddstr(window, row, 8, starport.name.data());
        mvwaddstr(window, row, 27, starport.trade_class.data());
        draw_bearing(window, row, 0.0f, 0);
        mvwaddstr(window, row, 63, starport.spectral_class.data());
        wattrset(window, 0);
        return;
    }
    wattrset(window, 0);
    // Entries are measured from the current starport, so compute_star_chart must have run since
    // the ship last moved.
    const ChartEntry& entry = game.chart[static_cast<std::size_t>(port)];
    mvwprintw(window, row, 2, "%i\t%s", port + 1, starport.name.data());
    mvwaddstr(window, row, 27, starport.trade_class.data());
    draw_bearing(window, row, entry.distance, entry.direction);
    mvwaddstr(window, row, 63, starport.spectral_class.data());
}

// Order matters: erasing comes first, and the box precedes the headings because the title
// overwrites part of its top edge. The eleven starports fill rows 4..14, leaving row 20 free for a
// prompt.
void draw_star_map(Game& game, WINDOW* window) {
    werase(window);
    wbkgd(window, 0);
    box(window, ACS_VLINE, ACS_HLINE);
    draw_headings(window);
    for (int port = 0; port < kStarportCount; ++port) draw_starport_row(game, window, port);
    wattrset(window, 0);
}

}  // namespace

void show_star_map(Game& game) {
    WINDOW* window = display_of(game).main_win;
    draw_star_map(game, window);
    wrefresh(window);
}

void show_star_map_and_wait(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    // One lambda serves both the first drawing and the scope's redraws, so the two cannot differ.
    // It holds references to locals and is declared before the scope, so it outlives it.
    auto draw = [&] {
        draw_star_map(game, window);
        draw_continue_prompt(window, 20, 27, "Press any key");
    };
    draw();
    ScreenScope scope(display, ScreenName::kStarMap, draw);
    // The key's value is dropped: whichever key arrives ends the wait.
    read_key(display, window);
}

}  // namespace quenthar
