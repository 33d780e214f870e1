// The Buy Cargo screen.
#include <array>

#include "core/end_screens.h"
#include "market/market_screens.h"
#include "market/trade.h"
#include "screen/cursor.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

// The switch has no default, and kNone falls out to the empty string. Both callers test for kNone
// first, so that empty text is never put in a message.
const char* refusal_text(BuyRefusal refusal) {
    switch (refusal) {
        case BuyRefusal::kBaysFull:
            return "All cargo bays are full";
        case BuyRefusal::kPortSoldOut:
            return "All cargo in port has been sold";
        case BuyRefusal::kLotEmpty:
            return "Lot is empty";
        case BuyRefusal::kNotEnoughCredits:
            return "You don't have enough credits";
        case BuyRefusal::kTooHeavy:
            return "Tonnage exceeds ship limit";
        case BuyRefusal::kNone:
            break;
    }
    return "";
}

// The row of the title is also the top edge of the frame, so the frame is drawn first. Attributes
// go back to 0 so that the listing is not bold.
void draw_title(Game& game, WINDOW* window) {
    clear_and_frame(window);
    wattrset(window, A_BOLD);
    mvwprintw(window, 0, 27, "[Buy Cargo at %s]",
              starports[static_cast<std::size_t>(game.state.current_port)].name.data());
    wattrset(window, 0);
}

// Lots 0..7 land on rows 4..11 and are numbered 1..8, the digits the prompt accepts.
void draw_lot(const CargoLot& lot, WINDOW* window, int index) {
    const int row = 4 + index;
    mvwprintw(window, row, 4, "%i.", index + 1);
    // An empty lot returns before its commodity is used as an index into the table.
    if (lot.empty()) {
        wattrset(window, COLOR_PAIR(kWhiteOnRed));
        mvwaddstr(window, row, 8, "EMPTY");
        wattrset(window, 0);
        return;
    }
    mvwaddstr(window, row, 8, commodities[static_cast<std::size_t>(lot.commodity)].name.data());
    mvwprintw(window, row, 31, "%i", lot.tons);
    mvwaddstr(window, row, 38, format_credits(lot.value).c_str());
    mvwprintw(window, row, 53, "%i", lot.percent);
}

void draw_listing(Game& game, WINDOW* window) {
    static constexpr std::array<ColumnHeading, 4> kHeadings{
        {{4, "No.\tDescription"}, {31, "Tons"}, {38, "Price"}, {53, "%"}}};
    draw_table_headings(window, 2, kHeadings);
    for (int k = 0; k < kPortLotCount; ++k) {
        draw_lot(game.port_lots[static_cast<std::size_t>(k)], window, k);
    }
    // Written last so that the cursor rests just after the prompt, where the typed digit is
    // echoed.
    mvwaddstr(window, 17, 17, "Select lot to purchase by number: ");
}

// The lot must have passed check_can_buy and check_lot, as buy_lot requires. The status bar is
// redrawn after the purchase so that it shows the new state while the thanks are up.
void complete_purchase(Game& game, int lot) {
    buy_lot(game, lot);
    draw_status_bar(game);
    show_message(game, "Thank you for your purchase!", kWhiteOnCyan);
    crew_strike_check(game);
    check_end_conditions(game);
}

}  // namespace

void buy_cargo(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    drop_typed_ahead(display);
    draw_title(game, window);
    // The first two refusals come over the menu still on the screen.
    if (const BuyRefusal refusal = check_can_buy(game); refusal != BuyRefusal::kNone) {
        show_message(game, refusal_text(refusal), kWhiteOnRed);
        return;
    }
    wrefresh(window);
    draw_listing(game, window);
    // Echo is on only for this one key; noecho follows the read before any of the returns below.
    echo();
    int key = 0;
    {
        const TypingCursor cursor;
        // The callback repeats the whole screen from the game's state, title first because it
        // clears and frames the window.
        ScreenScope scope(display, ScreenName::kBuy, [&] {
            draw_title(game, window);
            draw_listing(game, window);
            wrefresh(window);
        });
        key = read_key(display, window);
    }
    noecho();
    // This range also guards the lot index: '3' becomes lot 2, and nothing outside 0..7 reaches
    // check_lot.
    if (key < '1' || key > '8') return;  // any other key leaves without a word
    const int lot = key - '1';
    if (const BuyRefusal refusal = check_lot(game, lot); refusal != BuyRefusal::kNone) {
        show_message(game, refusal_text(refusal), kWhiteOnRed);
        return;
    }
    complete_purchase(game, lot);
}

}  // namespace quenthar
