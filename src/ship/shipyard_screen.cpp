// The shipyard's list of engine packages.
#include <array>

#include "data/engines.h"
#include "screen/cursor.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/ship_screens.h"
#include "ship/shipyard.h"

namespace quenthar {

namespace {

// The package index starts at 0 while the player sees numbers from 1: index 2 stands in row 8 as
// "3.".
void draw_package_row(Game& game, WINDOW* window, int package) {
    const EnginePackage& engine = engine_packages[static_cast<std::size_t>(package)];
    const int row = 6 + package;
    // The attribute is set anew for every row, so the highlight of the fitted package does not run
    // on into the rows below it.
    wattrset(window, package == game.state.engine ? COLOR_PAIR(kGreenOnBlack) | A_BOLD : 0);
    mvwprintw(window, row, 4, "%i.", package + 1);
    mvwaddstr(window, row, 8, engine.name.data());
    // The speed is rounded to a whole number: a rate of 0.5 years per light-year reads "2c".
    mvwprintw(window, row, 35, "%1.0fc", engine_speed(package));
    mvwprintw(window, row, 42, "%i", static_cast<int>(engine.capacity));
    mvwprintw(window, row, 50, "%s cr.", format_credits(engine.price).c_str());
}

void draw_shipyard(Game& game, WINDOW* window) {
    clear_and_frame(window);
    mvwprintw(window, 0, 27, "[%s Shipyards]",
              starports[static_cast<std::size_t>(game.state.current_port)].name.data());
    // The tab lines the heading up with the names: "No." starts at column 4 and ends before column
    // 7, and the next tab stop is column 8, where the rows put the package name.
    static constexpr std::array<ColumnHeading, 4> kHeadings{
        {{4, "No.\tDescription"}, {35, "Speed"}, {42, "Tonnage"}, {50, "Price"}}};
    wattrset(window, A_BOLD);
    mvwaddstr(window, 2, 20, "Select your upgrade below:");
    draw_table_headings(window, 4, kHeadings);
    for (int package = 0; package < kEngineCount; ++package) {
        draw_package_row(game, window, package);
    }
    wattrset(window, 0);
    mvwaddstr(window, 17, 17, "Which upgrade would you like: ");
}

const char* refusal_text(UpgradeRefusal refusal) {
    switch (refusal) {
        case UpgradeRefusal::kAlreadyFitted:
            return "Ship already has that package";
        case UpgradeRefusal::kDowngrade:
            return "You cannot downgrade packages";
        case UpgradeRefusal::kInsufficientCredits:
            return "Insufficient credits";
        case UpgradeRefusal::kNone:
            break;
    }
    return "";
}

}  // namespace

void upgrade_ship(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    draw_shipyard(game, window);
    // Echo is on only while the digit is read. It goes off again before the key is tested, so that
    // every return below leaves it off.
    echo();
    int key = 0;
    {
        const TypingCursor cursor;
        ScreenScope scope(display, ScreenName::kShipyard, [&] {
            draw_shipyard(game, window);
            wrefresh(window);
        });
        // draw_shipyard does not refresh the window itself, so both this first showing and the
        // scope's callback do it.
        wrefresh(window);
        key = read_key(display, window);
    }
    noecho();
    // This range test also guards the array lookups, since check_upgrade and fit_engine index the
    // packages with the choice unchecked. Keys '1' to '7' become 0 to 6, and the '7' must agree
    // with kEngineCount.
    if (key < '1' || key > '7') return;  // every other key leaves without a word
    const int choice = key - '1';
    // A refusal returns before fit_engine, so it costs neither credits nor time. As a price equal
    // to the balance is refused, a purchase leaves at least 1 credit.
    if (const UpgradeRefusal refusal = check_upgrade(game.state, choice);
        refusal != UpgradeRefusal::kNone) {
        show_message(game, refusal_text(refusal), kWhiteOnRed);
        return;
    }
    fit_engine(game.state, choice);
    draw_status_bar(game);
    show_message(game, "Your ship has been upgraded", kWhiteOnCyan);
}

}  // namespace quenthar
