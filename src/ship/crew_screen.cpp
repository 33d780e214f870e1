// Crew strikes and the salary negotiation.
#include <string>

#include "core/typed_number.h"
#include "screen/cursor.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/crew.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

void draw_negotiation(Game& game, WINDOW* window, std::int32_t demand) {
    clear_and_frame(window);
    wattrset(window, COLOR_PAIR(kGreenOnBlack) | A_BOLD);
    mvwaddstr(window, 0, 27, "[Salary Negotiatron 5000]");
    wattrset(window, 0);
    mvwprintw(window, 2, 10, "You are currently paying the crew %s credits annually",
              format_credits(game.state.crew_salary).c_str());
    mvwprintw(window, 4, 10, "The crew is asking for a pay rate of %s credits",
              format_credits(demand).c_str());
    // The prompt is written last so that the cursor is left just behind it, where the typed offer
    // appears.
    mvwaddstr(window, 6, 10, "Enter your counter-offer: ");
}

std::int32_t read_offer(Game& game, std::int32_t demand) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    drop_typed_ahead(display);  // Enter pressed during a pop-up must not become an empty offer
    draw_negotiation(game, window, demand);
    std::string text;
    {
        // The negotiation is a prompt typed at a visible cursor, so this guard spans the whole
        // read. Made before the scope, it is destroyed after it.
        const TypingCursor cursor;
        ScreenScope scope(display, ScreenName::kNegotiation,
                          [&] { draw_negotiation(game, window, demand); });
        text = read_line(display, window, 10);
    }
    return parse_typed_number(text);
}

}  // namespace

// The threshold is drawn on every call, even when the balance could never strike, so the sequence
// of random draws does not depend on the credits. With 75,000,000 credits and a salary of 500,000
// the ratio is 150, and 150 * 0.035 = 5.25, so thresholds 1 to 5 call a strike and 6 does not.
void crew_strike_check(Game& game) {
    const int threshold = draw_strike_threshold(game);
    if (strike_called(game.state.credits, game.state.crew_salary, threshold)) {
        negotiate_salary(game);
    }
}

// Salary and demand are fixed before the loop, so each offer is judged against the same figures.
// With a salary of 500,000 and a draw of 3 the demand is 500,000 + 500,000 * 4 / 2 = 1,500,000: a
// first offer of 500,000 is accepted, but after one rejection it takes 1,500,000.
void negotiate_salary(Game& game) {
    const std::int32_t salary = game.state.crew_salary;
    const std::int32_t demand = draw_salary_demand(game);
    game.note(Moment::kStrikeCalled, demand);
    show_message(game, "The crew has gone on strike!", kWhiteOnRed, ScreenName::kStrike);
    echo();
    std::int32_t attempts = 0;
    for (;;) {
        const std::int32_t offer = read_offer(game, demand);
        if (offer_accepted(offer, demand, salary, attempts)) {
            game.state.crew_salary = offer < 1 ? 1 : offer;
            game.note(Moment::kOfferAccepted, offer);
            show_message(game, "Offer Accepted!", kWhiteOnCyan);
            noecho();
            return;
        }
        game.note(Moment::kOfferRejected, offer);
        show_message(game, "Offer Rejected!", kWhiteOnRed);
        // The count stops at the top of its range, because signed overflow is undefined and a
        // count back at 0 would restore the first offer's lower bar.
        if (attempts < INT32_MAX) ++attempts;
    }
}

}  // namespace quenthar
