// The Ship Manifest: listing the hold ("L") and selling from it ("S").
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/end_screens.h"
#include "core/typed_number.h"
#include "market/market_screens.h"
#include "market/trade.h"
#include "screen/cursor.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

constexpr int kFirstRow = 4;
constexpr int kRowsPerPage = 16;  // rows 4..19: the prompt row 20 and the frame stay clear
constexpr int kPromptRow = 20;
constexpr int kPriceColumn = 38;
constexpr int kPercentColumn = 50;

std::vector<int> filled_bays(const Game& game) {
    std::vector<int> bays;
    for (int i = 0; i < kCargoBayCount; ++i) {
        if (!game.cargo_bays[static_cast<std::size_t>(i)].empty()) bays.push_back(i);
    }
    return bays;
}

int page_count(const Game& game) {
    const int filled = static_cast<int>(filled_bays(game).size());
    return std::max(1, (filled + kRowsPerPage - 1) / kRowsPerPage);
}

void draw_title(WINDOW* window) {
    wattrset(window, A_BOLD);
    mvwaddstr(window, 0, 27, "[Ship Manifest]");
}

void draw_bay_row(Game& game, WINDOW* window, int row, int bay_index) {
    const CargoLot& bay = game.cargo_bays[static_cast<std::size_t>(bay_index)];
    mvwprintw(window, row, 4, "%i.\t%s", bay_index + 1,
              commodities[static_cast<std::size_t>(bay.commodity)].name.data());
    mvwprintw(window, row, 31, "%i", bay.tons);
    const std::string price = format_credits(bay.value);
    mvwaddstr(window, row, kPriceColumn, price.c_str());
    // A price of a billion or more would run into the percent: move the percent past it. The
    // price is measured in columns, so a separator of several bytes moves nothing.
    const int percent_column = std::max(kPercentColumn, kPriceColumn + display_width(price) + 1);
    mvwprintw(window, row, percent_column, "%i", bay.percent);
    mvwaddstr(window, row, 56, starports[static_cast<std::size_t>(bay.origin_port)].name.data());
}

// Draws one page of the manifest (16 filled bays a page) without refreshing.
void show_manifest(Game& game, int page) {
    WINDOW* window = display_of(game).manifest_win;
    werase(window);
    wbkgd(window, 0);
    box(window, ACS_VLINE, ACS_HLINE);
    draw_title(window);
    if (game.state.free_bays == kCargoBayCount) {
        mvwaddstr(window, 3, 20, "You have no cargo onboard");
        wattrset(window, 0);
        return;
    }
    static constexpr std::array<ColumnHeading, 5> kHeadings{{{4, "Bay\tDescription"},
                                                             {31, "Tons"},
                                                             {kPriceColumn, "Price"},
                                                             {kPercentColumn, "%"},
                                                             {56, "Purchased At"}}};
    draw_table_headings(window, 2, kHeadings);
    const std::vector<int> bays = filled_bays(game);
    const auto first = static_cast<std::size_t>(page * kRowsPerPage);
    const std::size_t last = std::min(bays.size(), first + kRowsPerPage);
    for (std::size_t i = first; i < last; ++i) {
        draw_bay_row(game, window, kFirstRow + static_cast<int>(i - first), bays[i]);
    }
}

// Shows the page with a reverse-video prompt and waits for a key.
void show_page_and_wait(Game& game, int page, const char* prompt) {
    Display& display = display_of(game);
    auto draw = [&] {
        show_manifest(game, page);
        draw_continue_prompt(display.manifest_win, kPromptRow, 20, prompt);
    };
    draw();
    ScreenScope scope(display, ScreenName::kManifest, draw);
    read_key(display, display.manifest_win);
}

void show_leading_pages(Game& game) {
    for (int page = 0; page + 1 < page_count(game); ++page) {
        show_page_and_wait(game, page, "Press any key for more");
    }
}

void finish_sale(Game& game, const char* thanks) {
    draw_status_bar(game);
    show_message(game, thanks, kWhiteOnCyan);
    crew_strike_check(game);
    check_end_conditions(game);
}

std::string ask_for_bay(Game& game, int page) {
    Display& display = display_of(game);
    WINDOW* window = display.manifest_win;
    auto draw = [&] {
        show_manifest(game, page);
        mvwaddstr(window, kPromptRow, 17, "Select cargo bay to sell: ");
    };
    drop_typed_ahead(display);
    echo();
    draw();
    std::string answer;
    {
        const TypingCursor cursor;
        ScreenScope scope(display, ScreenName::kSell, draw);
        answer = read_line(display, window, 2);
    }
    // Put back the frame and title that echoing a line may disturb, and show the result.
    box(window, ACS_VLINE, ACS_HLINE);
    draw_title(window);
    wattrset(window, 0);
    wrefresh(window);
    return answer;
}

}  // namespace

void list_manifest(Game& game) {
    show_leading_pages(game);
    show_page_and_wait(game, page_count(game) - 1, "Press any key");
}

void sell_cargo(Game& game) {
    if (game.state.free_bays == kCargoBayCount) {
        show_manifest(game, 0);  // drawn, not shown: the refusal comes over the menu
        show_message(game, "You have no cargo to sell", kWhiteOnRed);
        return;
    }
    show_leading_pages(game);
    const std::string answer = ask_for_bay(game, page_count(game) - 1);
    if (!answer.empty() && (answer[0] == 'a' || answer[0] == 'A')) {
        sell_all(game);
        finish_sale(game, "All cargo sold.  Thank you!");
        return;
    }
    const std::int32_t number = parse_typed_number(answer);
    if (number < 1 || number > kCargoBayCount) return;  // silent, as for "0", "25" or "x"
    if (game.cargo_bays[static_cast<std::size_t>(number - 1)].empty()) {
        show_message(game, "Cargo bay is empty", kWhiteOnRed);
        return;
    }
    sell_bay(game, number - 1);
    finish_sale(game, "Thank you for your business");
}

}  // namespace quenthar
