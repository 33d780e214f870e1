// The drydock: a full hull repair for a share of the balance.
#include "core/end_screens.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/repair.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

// Cost and time come in as arguments and are not worked out here, so a redraw shows the same
// figures that the repair will charge.
void draw_drydock(Game& game, WINDOW* window, std::int64_t cost, float time) {
    werase(window);
    wattrset(window, COLOR_PAIR(kWhiteOnRed));
    box(window, ACS_BOARD, ACS_BOARD);
    wattrset(window, A_BOLD);
    mvwprintw(window, 0, 27, " %s Drydock ",
              starports[static_cast<std::size_t>(game.state.current_port)].name.data());
    wattrset(window, 0);
    mvwprintw(window, 2, 10, "Scans show your ship has sustained %i%% damage to its hull",
              static_cast<int>(game.state.hull_damage));
    mvwprintw(window, 4, 10, "Repair cost: %s cr.", format_credits(cost).c_str());
    mvwprintw(window, 5, 10, "Repair time: %2.3f years", static_cast<double>(time));
    wattrset(window, A_BOLD);
    mvwaddstr(window, 8, 30, "Repair Ship? (Y/N)");
    wattrset(window, 0);
    wrefresh(window);
}

}  // namespace

// At 10 % damage a balance of 100,000,000 is asked for 100,000,000 * 10 / 40 = 25,000,000 credits
// and 0.3 years. Any answer but yes returns before the game state is changed.
void repair_ship(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    // Priced from the balance as the drydock opens.
    const std::int64_t cost = repair_cost(game.state.credits, game.state.hull_damage);
    const float time = repair_time(game.state.hull_damage);
    game.note(Moment::kDrydockOpened, cost);
    noecho();
    draw_drydock(game, window, cost, time);
    bool yes = false;
    {
        ScreenScope scope(display, ScreenName::kDrydock,
                          [&] { draw_drydock(game, window, cost, time); });
        yes = await_yes_no(display, window);
    }
    if (!yes) return;
    // Nothing tests whether the balance covers the cost. From 40 % damage up the price reaches the
    // whole balance: 1,000,000 credits at 50 % cost 1,250,000 and leave -250,000, which the end
    // test below then meets.
    repair_hull(game, cost, time);
    game.note(Moment::kHullRepaired, cost);
    draw_status_bar(game);
    show_message(game, "Your ship has been repaired", kWhiteOnCyan);
    // The strike is judged on the balance left after paying, and its negotiation finishes before
    // the end test can put up a lease or game-over screen.
    crew_strike_check(game);
    check_end_conditions(game);
}

}  // namespace quenthar
