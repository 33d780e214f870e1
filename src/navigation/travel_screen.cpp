// Travel: choosing a destination, the trip and the Arrival Report.
#include <string>

#include "core/end_rules.h"
#include "core/end_screens.h"
#include "core/typed_number.h"
#include "market/pricing.h"
#include "navigation/chart.h"
#include "navigation/navigation_screens.h"
#include "navigation/trip.h"
#include "screen/cursor.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

void draw_destination_prompt(WINDOW* window) {
    wattrset(window, A_BOLD);
    mvwaddstr(window, 17, 20, "Select target star system by number: ");
    wattrset(window, 0);
}

// Returns the typed text unparsed; travel() turns it into a number and checks it. The scope's
// callback draws the map and prompt again because a terminal resize rebuilds the screen from it.
std::string ask_destination(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    // Before the map shows, so that no key pressed once it is visible is lost.
    drop_typed_ahead(display);
    show_star_map(game);
    echo();
    draw_destination_prompt(window);
    std::string answer;
    {
        // Declared before the scope, so on leaving the block the screen is unregistered first and
        // the cursor hidden after it.
        const TypingCursor cursor;
        ScreenScope scope(display, ScreenName::kDestination, [&] {
            show_star_map(game);
            draw_destination_prompt(window);
        });
        answer = read_line(display, window, 2);
    }
    wrefresh(window);
    return answer;
}

void draw_expense(WINDOW* window, int row, const char* label, std::int64_t amount) {
    mvwaddstr(window, row, 10, label);
    mvwprintw(window, row, 30, "%s cr.", format_credits(amount).c_str());
}

// Draws without refreshing; draw_enter_prompt() later sends the finished window. The ship has
// already moved, so current_port names the destination.
void draw_arrival_report(Game& game, const TripReport& trip) {
    WINDOW* window = display_of(game).main_win;
    const char* name = starports[static_cast<std::size_t>(game.state.current_port)].name.data();
    clear_and_frame(window);
    wattrset(window, A_REVERSE);
    mvwprintw(window, 0, 26, "Arrival Report - %s", name);
    wattrset(window, 0);
    mvwaddstr(window, 3, 4, "Expenses have been deducted as follows:");
    // A hop of 2.5 light-years with 10,000 cr. of crew pay lists 50,000 + 250,000 + 10,000 =
    // 310,000, even when the balance could not cover it.
    draw_expense(window, 5, "Docking fee:", kDockingFee);
    draw_expense(window, 6, "Fuel:", trip.fuel);
    draw_expense(window, 7, "Crew salary: ", trip.crew);
    mvwhline(window, 8, 10, ACS_HLINE, 35);
    draw_expense(window, 9, "Total:", trip.total);
    mvwaddstr(window, 11, 10, "Total Travel Time:");
    mvwprintw(window, 11, 30, "%2.3f years", static_cast<double>(trip.time));
    mvwaddstr(window, 13, 10, "Your cargo has been appraised by our autoscanner");
    // Tests the damage the hull carries now, so damage left from an earlier trip brings up the
    // warning too.
    if (game.state.hull_damage > 0) {
        wattrset(window, COLOR_PAIR(kWhiteOnRed) | A_BLINK);
        mvwaddstr(window, 15, 18, "Docking sensors report damage to the hull");
        wattrset(window, 0);
    }
}

void draw_enter_prompt(Game& game) {
    WINDOW* window = display_of(game).main_win;
    const char* name = starports[static_cast<std::size_t>(game.state.current_port)].name.data();
    wattrset(window, A_REVERSE);
    mvwprintw(window, 20, 20, "Press any key to enter %s", name);
    wattrset(window, 0);
    wrefresh(window);
}

// Expects make_trip() to have moved the ship and taken the costs. The balance stops at 0 there, so
// spending exactly the last credit ends the game just as an unaffordable trip does: 310,000 or
// 200,000 less 310,000 both leave 0.
void arrive(Game& game, const TripReport& trip) {
    Display& display = display_of(game);
    draw_status_bar(game);
    draw_arrival_report(game, trip);
    if (game.state.credits <= 0) {
        game_over(game);  // the report is never shown: the game-over screen replaces it
        return;
    }
    generate_market(game);
    appraise_cargo(game);
    // Keys typed ahead at the destination prompt must not skip the report.
    drop_typed_ahead(display);
    draw_enter_prompt(game);
    {
        ScreenScope scope(display, ScreenName::kArrivalReport, [&] {
            draw_arrival_report(game, trip);
            draw_enter_prompt(game);
        });
        read_key(display, display.main_win);
    }
    crew_strike_check(game);
    if (lease_overrun(game.state)) lease_expired(game);
    // Trips are costed with the stored chart, so it is computed anew once the ship has moved,
    // before the next departure.
    compute_star_chart(game);
}

}  // namespace

void travel(Game& game) {
    const std::string answer = ask_destination(game);
    const std::int32_t number = parse_typed_number(answer);
    // Typed numbers count from 1, current_port from 0: at port 4, typing 5 matches. Widening to 64
    // bits keeps the subtraction from overflowing at the smallest 32-bit value.
    if (static_cast<std::int64_t>(number) - 1 == game.state.current_port) {
        show_message(game, "You are at that starport", kWhiteOnRed);
        return;
    }
    if (number == 0) return;
    // Past this check number - 1 lies between 0 and kStarportCount - 1.
    if (number > kStarportCount || number < 0) {
        show_message(game, "Invalid selection", kWhiteOnRed);
        return;
    }
    noecho();
    flash();
    // The trip is costed with the chart of the starport being left.
    const TripReport trip = make_trip(game, number - 1);
    arrive(game, trip);
}

}  // namespace quenthar
