// The new-game screen: the starting position, then the introduction in the first game.
#include <array>

#include "core/new_game.h"
#include "screen/helpers.h"
#include "screen/input.h"

namespace quenthar {

namespace {

// The introduction's figures are not derived from the rules: kStartingCredits, kLeaseYears and
// kCargoBayCount have to be kept in step with these lines by hand.
constexpr std::array<const char*, 2> intro_lease_text{
    "You have just spent 2 million credits on a 2-year lease for a merchant",
    "starship.  This leaves you with 2 million credits operating capital.",
};
constexpr std::array<const char*, 3> intro_ship_text{
    "Your ship can hold a total of 20 cargos with a total cargo weight of 200",
    "tons. The fuel capacity of your ship is great enough such that travel ",
    "between any 2 starports is possible without refueling.",
};
constexpr std::array<const char*, 2> intro_route_text{
    "You are presently traveling from Alpha Centauri to Sol.  You are",
    "carrying no cargo.",
};
// Agrees with kVictoryThreshold: a balance has to exceed 999,999,999, so exactly 1 billion is the
// first that wins.
constexpr std::array<const char*, 2> intro_goal_text{
    "The goal of the game is simple: survive to make it to 1 billion ",
    "credits so you can retire on your own personal planet.",
};

// A full-screen page in white on blue.
void begin_page(WINDOW* window, const char* title) {
    werase(window);
    box(window, ACS_VLINE, ACS_HLINE);
    // Recolours the cells already in the window, so the frame drawn just before turns white on
    // blue too.
    wbkgd(window, COLOR_PAIR(kWhiteOnBlue));
    wattrset(window, A_BOLD);
    mvwaddstr(window, 2, 25, title);
    wattrset(window, 0);
}

// The start rows leave a blank row between blocks: three lines from row 7 fill rows 7 to 9, and
// the next block begins at 11.
void draw_goal_page(WINDOW* window) {
    begin_page(window, "Welcome to Quenthar");
    print_lines(window, 4, 3, intro_lease_text);
    print_lines(window, 7, 3, intro_ship_text);
    print_lines(window, 11, 3, intro_route_text);
    print_lines(window, 14, 3, intro_goal_text);
    draw_continue_prompt(window, 20, 25, "Press any key to continue...");
}

void draw_legend_page(WINDOW* window) {
    begin_page(window, "Starport Trade Classification");
    print_lines(window, 4, 3, trade_class_note);
    print_lines(window, 7, 3, trade_class_heading);
    print_lines(window, 9, 10, trade_class_legend);
    draw_continue_prompt(window, 20, 25, "Press any key to start");
}

// The scope ends with the key, so a page that has been left is not drawn again over the next one.
void show_page(Display& display, void (*draw)(WINDOW*)) {
    WINDOW* window = display.main_win;
    ScreenScope scope(display, ScreenName::kIntroduction, [&] { draw(window); });
    draw(window);
    read_key(display, window);
}

}  // namespace

// Reached from phase_loop for PHASE_NEW_GAME and from play_again, with game.display already set.
void new_game(Game& game) {
    reset_for_new_game(game);
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    werase(window);
    display.resize_main(kScreenRows);  // the introduction covers the status bar too
    box(window, ACS_VLINE, ACS_HLINE);
    wbkgd(window, COLOR_PAIR(kWhiteOnBlue));
    if (game.state.games_played == 0) {
        show_page(display, draw_goal_page);
        show_page(display, draw_legend_page);
    }
    werase(window);
    // Back to the height used in play, which leaves room for the status bar. The blue background
    // stays until turn_loop calls clear_main_window.
    display.resize_main(kPlayRows);
    game.state.phase = PHASE_PLAYING;
}

}  // namespace quenthar
