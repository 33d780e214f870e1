// The ship manifest and selling from it: an empty hold, rows numbered by bay, selling one bay
// or everything, the answers that change nothing, holds of more than 16 filled bays shown in
// pages, and prices too long for their column.
#include <gtest/gtest.h>

#include "trading_screens.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kSellPrompt = "Select cargo bay to sell: ";

// A position where any sale that goes through shows itself: the crew strikes (a balance of
// 40 salaries with every threshold at 1) and the lease runs out with the sale's 0.003 years.
const std::vector<std::string> kTrapped{"--credits",    "20000000", "--roll-range", "1",
                                        "--lease-time", "1.999",    "--game-time",  "1.999"};

std::vector<std::string> bay(int index, const std::string& cargo) {
    return {"--bay", std::to_string(index) + ":" + cargo};
}

// Bays 4 and 9 hold cargo bought at Sirius and Gliese 876.
const std::vector<std::string> kBays4And9 =
    bay(3, "4:10:100000:150:2") + bay(8, "0:25:250000:80:10");

// The bays of `numbers` (1..20) hold steel bought at Sirius, each worth its bay number in
// thousands of credits and weighing a ton.
std::vector<std::string> hold_with(const std::vector<int>& numbers) {
    std::vector<std::string> options;
    for (int number : numbers) {
        options = options + bay(number - 1, "36:1:" + std::to_string(number * 1000) + ":100:2");
    }
    return options;
}

std::vector<int> bays_from(int first, int last) {
    std::vector<int> numbers;
    for (int number = first; number <= last; ++number) numbers.push_back(number);
    return numbers;
}

testing::AssertionResult open_sell_prompt(Terminal& terminal) {
    terminal.send("S");
    return await_prompt(terminal, 20, 17, kSellPrompt);
}

TEST(Manifest, EmptyHoldListsNoCargo) {
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("L");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Ship Manifest]", kBold));
    EXPECT_TRUE(shows_text(terminal, 3, 20, "You have no cargo onboard", kBold));
    EXPECT_TRUE(shows_text(terminal, 20, 20, "Press any key", kReverse));
    EXPECT_TRUE(blank(terminal, 2, 1, 78));
    EXPECT_TRUE(blank(terminal, 4, 1, 78));
    terminal.send("x");
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

TEST(Manifest, EmptyHoldHasNothingToSell) {
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("S");
    ASSERT_TRUE(await_popup(terminal, "You have no cargo to sell"));
    EXPECT_TRUE(shows_text(terminal, 11, 21, "You have no cargo to sell", kRefusal));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Welcome to Sol]"));  // over the menu
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_status(terminal, "2,000,000", "0.000", "0"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Only filled bays get a row, packed from row 4, each under its own bay number.
TEST(Manifest, RowsAreNumberedByBay) {
    Terminal terminal(prepared_game(kBays4And9));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("L");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Ship Manifest]", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 4, "Bay", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 8, "Description", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 31, "Tons", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 38, "Price", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 50, "%", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 56, "Purchased At", kBold));
    EXPECT_TRUE(shows_text(terminal, 3, 1, "──────────", kBold));
    EXPECT_TRUE(shows_text(terminal, 4, 4, "4.  Gems", kPlain));
    EXPECT_TRUE(shows_text(terminal, 4, 31, "10", kPlain));
    EXPECT_TRUE(shows_text(terminal, 4, 38, "100,000", kPlain));
    EXPECT_TRUE(shows_text(terminal, 4, 50, "150", kPlain));
    EXPECT_TRUE(shows_text(terminal, 4, 56, "Sirius", kPlain));
    EXPECT_TRUE(shows_text(terminal, 5, 4, "9.  Crystals", kPlain));
    EXPECT_TRUE(shows_text(terminal, 5, 31, "25", kPlain));
    EXPECT_TRUE(shows_text(terminal, 5, 38, "250,000", kPlain));
    EXPECT_TRUE(shows_text(terminal, 5, 50, "80 ", kPlain));
    EXPECT_TRUE(shows_text(terminal, 5, 56, "Gliese 876", kPlain));
    EXPECT_TRUE(blank(terminal, 6, 1, 78));
    terminal.send(" ");
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

TEST(Selling, OneBayByItsNumber) {
    Terminal terminal(prepared_game(kBays4And9));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_sell_prompt(terminal));
    EXPECT_TRUE(shows_text(terminal, 20, 17, kSellPrompt, kPlain));
    EXPECT_EQ(terminal.cursor(), (Position{20, 43}));
    EXPECT_TRUE(terminal.cursor_visible());
    terminal.send("9\r");
    ASSERT_TRUE(await_popup(terminal, "Thank you for your business"));
    EXPECT_TRUE(shows_text(terminal, 11, 21, "Thank you for your business", kThanks));
    EXPECT_TRUE(shows_status(terminal, "2,250,000", "0.003", "1"));
    // Over the listing as it was, its frame and title put back after the answer.
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Ship Manifest]", kBold));
    EXPECT_TRUE(shows_text(terminal, 20, 79, "│"));

    ASSERT_TRUE(await_menu(terminal));
    terminal.send("L");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 4, 4, "4.  Gems"));
    EXPECT_TRUE(blank(terminal, 5, 1, 78));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Only the first letter counts: every answer starting with "a" sells the whole hold, 0.003
// years a bay.
class SellAllAnswer : public testing::TestWithParam<const char*> {};

TEST_P(SellAllAnswer, SellsEveryBay) {
    Terminal terminal(prepared_game(kBays4And9));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_sell_prompt(terminal));
    terminal.send(std::string(GetParam()) + "\r");
    ASSERT_TRUE(await_popup(terminal, "All cargo sold.  Thank you!"));
    EXPECT_TRUE(shows_text(terminal, 11, 21, "All cargo sold.  Thank you!", kThanks));
    EXPECT_TRUE(shows_status(terminal, "2,350,000", "0.006", "0"));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("L");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 3, 20, "You have no cargo onboard"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(Answers, SellAllAnswer, testing::Values("a", "A", "ab", "a7"));

struct BadAnswer {
    const char* name;
    std::string typed;
};

class AnswerAtSellPrompt : public testing::TestWithParam<BadAnswer> {};

TEST_P(AnswerAtSellPrompt, ChangesNothingAndSaysNothing) {
    Terminal terminal(prepared_game(kTrapped + kBays4And9));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_sell_prompt(terminal));
    terminal.send(GetParam().typed + "\r");
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(shows_status(terminal, "20,000,000", "1.999", "2"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerAtSellPrompt,
                         testing::Values(BadAnswer{"OutOfRange", "25"}, BadAnswer{"Negative", "-3"},
                                         BadAnswer{"Letter", "x"}, BadAnswer{"Zero", "0"},
                                         BadAnswer{"Nothing", ""}, BadAnswer{"Blank", " "},
                                         BadAnswer{"ArrowKeys", "\x1bOA\x1bOD"},
                                         BadAnswer{"FunctionKey", "\x1bOP"}),
                         ByName{});

TEST(Selling, EmptyBayIsRefused) {
    Terminal terminal(prepared_game(kTrapped + kBays4And9));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_sell_prompt(terminal));
    terminal.send("5\r");
    ASSERT_TRUE(await_popup(terminal, "Cargo bay is empty"));
    EXPECT_TRUE(shows_text(terminal, 11, 21, "Cargo bay is empty", kRefusal));
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_status(terminal, "20,000,000", "1.999", "2"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// More than 16 filled bays: pages of 16 rows, every one of them shown.
struct PagedHold {
    const char* name;
    std::vector<int> bays;  // filled, by number
};

class LongManifest : public testing::TestWithParam<PagedHold> {};

void expect_rows(const Terminal& terminal, const std::vector<int>& bays, std::size_t first,
                 std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        const int row = 4 + static_cast<int>(i - first);
        EXPECT_TRUE(shows_text(terminal, row, 4, std::to_string(bays[i]) + ".", kPlain));
        EXPECT_TRUE(shows_text(terminal, row, 38, std::to_string(bays[i]) + ",000 ", kPlain));
    }
    // Nothing below the page's last row down to the prompt.
    for (int row = 4 + static_cast<int>(last - first); row < 20; ++row) {
        EXPECT_TRUE(blank(terminal, row, 1, 78));
    }
}

TEST_P(LongManifest, ListsInPages) {
    const std::vector<int>& bays = GetParam().bays;
    Terminal terminal(prepared_game(hold_with(bays)));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("L");
    if (bays.size() > 16) {
        ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key for more"));
        EXPECT_TRUE(shows_text(terminal, 20, 20, "Press any key for more", kReverse));
        EXPECT_TRUE(shows_text(terminal, 2, 56, "Purchased At", kBold));
        expect_rows(terminal, bays, 0, 16);
        EXPECT_TRUE(shows_text(terminal, 21, 0, "└"));  // the frame is whole
        terminal.send(" ");
    }
    // The last page's prompt, once the first page's is gone.
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key         "));
    EXPECT_TRUE(shows_text(terminal, 20, 20, "Press any key", kReverse));
    EXPECT_TRUE(blank(terminal, 20, 33, 78));
    EXPECT_TRUE(shows_text(terminal, 2, 56, "Purchased At", kBold));
    expect_rows(terminal, bays, bays.size() > 16 ? 16 : 0, bays.size());
    terminal.send(" ");
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(Holds, LongManifest,
                         testing::Values(PagedHold{"SixteenOnOnePage", bays_from(1, 16)},
                                         PagedHold{"SeventeenWithGaps",
                                                   {1, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17,
                                                    18, 19, 20}},
                                         PagedHold{"AllTwenty", bays_from(1, 20)}),
                         ByName{});

// On "S" the pages come in turn and the prompt stands on the last; any bay can be sold there,
// the ones of the first page too.
struct PagedSale {
    const char* name;
    const char* answer;
    const char* message;
    const char* account;
    const char* time;
    const char* bays;
};

class SaleFromLongManifest : public testing::TestWithParam<PagedSale> {};

TEST_P(SaleFromLongManifest, AsksOnTheLastPage) {
    const PagedSale& sale = GetParam();
    Terminal terminal(prepared_game(hold_with(bays_from(1, 20))));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("S");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key for more"));
    EXPECT_FALSE(terminal.shows(kSellPrompt));
    expect_rows(terminal, bays_from(1, 20), 0, 16);
    terminal.send(" ");
    ASSERT_TRUE(await_prompt(terminal, 20, 17, kSellPrompt));
    EXPECT_TRUE(blank(terminal, 20, 43, 78));  // no leftover of the first page's prompt
    expect_rows(terminal, bays_from(1, 20), 16, 20);
    terminal.send(std::string(sale.answer) + "\r");
    ASSERT_TRUE(await_popup(terminal, sale.message));
    EXPECT_TRUE(shows_status(terminal, sale.account, sale.time, sale.bays));
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(Answers, SaleFromLongManifest,
                         testing::Values(PagedSale{"BayOfTheFirstPage", "1",
                                                   "Thank you for your business", "2,001,000",
                                                   "0.003", "19"},
                                         PagedSale{"LastBay", "20", "Thank you for your business",
                                                   "2,020,000", "0.003", "19"},
                                         PagedSale{"Everything", "a", "All cargo sold.  Thank you!",
                                                   "2,210,000", "0.060", "0"}),
                         ByName{});

// A price of a billion or more takes 13 columns from column 38; the percent after it stays
// apart from it, and shorter prices keep their columns.
TEST(Manifest, LongPriceDoesNotRunIntoThePercent) {
    Terminal terminal(prepared_game(bay(0, "9:20:2147483647:400:2") +
                                    bay(1, "9:10:1000000000:100:2") +
                                    bay(2, "9:9:999999999:99:2")));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("L");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 4, 31, "20     2,147,483,647 400 Sirius"));
    EXPECT_TRUE(shows_text(terminal, 5, 31, "10     1,000,000,000 100 Sirius"));
    EXPECT_TRUE(shows_text(terminal, 6, 38, "999,999,999 99    Sirius"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// In a locale whose thousands separator is several bytes (U+202F, as in French) every column
// stands where it does in the C locale: only the separator differs.
class FrenchLocale : public GeneratedLocale {
protected:
    void SetUp() override { generate("fr_FR"); }
};

TEST_F(FrenchLocale, ManifestKeepsItsColumns) {
    const std::vector<std::string> hold =
        bay(0, "9:20:999999:40:1") + bay(1, "9:20:1000000:170:2") + bay(2, "9:20:100000000:400:3") +
        bay(3, "9:20:1812000000:170:10") + bay(4, "9:20:1812000000:40:4") +
        bay(5, "9:20:100000000:170:5");
    Terminal c_locale(prepared_game(hold));
    Terminal french(in_locale(prepared_game(hold)));
    for (Terminal* terminal : {&c_locale, &french}) {
        ASSERT_TRUE(await_menu(*terminal));
        terminal->send("L");
        ASSERT_TRUE(await_prompt(*terminal, 20, 20, "Press any key"));
    }
    // The prices read as they should, each group of three after a narrow no-break space.
    EXPECT_TRUE(shows_text(c_locale, 7, 38, "1,812,000,000 170 Gliese 876"));
    EXPECT_TRUE(shows_text(french, 7, 38, "1\u202f812\u202f000\u202f000 170 Gliese 876"));
    for (int row = 4; row <= 9; ++row) {
        for (int col = 0; col < 80; ++col) {
            const Cell in_c = c_locale.cell(row, col);
            const Cell in_french = french.cell(row, col);
            EXPECT_EQ(in_french.text, in_c.text == "," ? std::string("\u202f") : in_c.text)
                << "row " << row << ", column " << col << "\n"
                << c_locale.dump() << french.dump();
        }
    }
    for (Terminal* terminal : {&c_locale, &french}) {
        terminal->send(" ");
        ASSERT_TRUE(await_menu(*terminal));
        EXPECT_TRUE(quit_from_menu(*terminal));
    }
}

}  // namespace
}  // namespace quenthar::e2e
