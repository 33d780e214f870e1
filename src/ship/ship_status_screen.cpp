// The ship status screen.
#include "core/end_rules.h"
#include "data/engines.h"
#include "market/hold.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

// Labels are right-aligned so that every colon stands in column 24.
void draw_ship_status(Game& game, WINDOW* window) {
    const GameState& state = game.state;
    werase(window);
    // The background colours the whole window, and text written later with attribute 0 takes its
    // colours from it, so resetting the attributes below still gives white on cyan.
    wbkgd(window, COLOR_PAIR(kWhiteOnCyan));
    box(window, ACS_VLINE, ACS_HLINE);
    wattrset(window, A_BOLD);
    mvwaddstr(window, 0, 27, "[Ship Status]");
    wattrset(window, 0);
    // A label starts at column 24 minus its length: "Cargo Capacity" has 14 characters and starts
    // at 10, "Lease time remaining" has 20 and starts at 4. A reworded label needs its column
    // worked out again.
    mvwprintw(window, 2, 10, "Cargo Capacity: %i tons", state.cargo_capacity);
    mvwprintw(window, 3, 11, "Capacity Used: %i tons", cargo_weight(game));
    // The state keeps the count of free bays, so the bays in use are the total less that count.
    mvwprintw(window, 4, 14, "Cargo Bays: %i in use, %i available",
              kCargoBayCount - state.free_bays, static_cast<int>(state.free_bays));
    mvwprintw(window, 5, 13, "Hull Damage: %i%%", static_cast<int>(state.hull_damage));
    mvwprintw(window, 6, 10, "Total Distance: %4.3f ly", static_cast<double>(state.total_distance));
    mvwprintw(window, 7, 10, "Engine Package: %s",
              engine_packages[static_cast<std::size_t>(state.engine)].name.data());
    mvwprintw(window, 10, 13, "Crew Salary: %s cr./yr.", format_credits(state.crew_salary).c_str());
    mvwprintw(window, 11, 4, "Lease time remaining: %1.3f years",
              static_cast<double>(kLeaseYears) - static_cast<double>(state.lease_time));
    // The warning appears only for a damaged hull. Each percent adds 0.01 years per light-year, so
    // 10 % damage reads 0.100.
    if (state.hull_damage > 0) {
        wattrset(window, A_BOLD);
        mvwprintw(window, 13, 5,
                  "Current damage will result in %2.3f years extra per light-year of travel",
                  state.hull_damage * 0.01);
        wattrset(window, 0);
    }
    draw_continue_prompt(window, 20, 25, "Press the any key");
}

}  // namespace

// The first drawing is made here, and the scope is given the same drawing as a callback. The key's
// value is dropped, as any key closes the screen.
void inspect_ship(Game& game) {
    Display& display = display_of(game);
    draw_ship_status(game, display.ship_win);
    ScreenScope scope(display, ScreenName::kShipStatus,
                      [&] { draw_ship_status(game, display.ship_win); });
    read_key(display, display.ship_win);
}

}  // namespace quenthar
