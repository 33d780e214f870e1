// Crew strikes after a trade: the threshold drawn against the balance, and the salary
// negotiation that ends only with an accepted offer. The random numbers of play are chosen:
// the first is the strike threshold, the second the crew's demand.
#include <gtest/gtest.h>

#include "trading_screens.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kOfferPrompt = "Enter your counter-offer: ";

enum class Trade { kPurchase, kSale };

// Buys lot 1 or sells bay 1 (each worth 100,000) and waits for the thank-you.
testing::AssertionResult trade(Terminal& terminal, Trade kind) {
    if (kind == Trade::kPurchase) {
        terminal.send("B");
        if (auto ready = await_prompt(terminal, 17, 17, "Select lot to purchase by number: ");
            !ready) {
            return ready;
        }
        terminal.send("1");
        return await_popup(terminal, "Thank you for your purchase!");
    }
    terminal.send("S");
    if (auto ready = await_prompt(terminal, 20, 17, "Select cargo bay to sell: "); !ready) {
        return ready;
    }
    terminal.send("1\r");
    return await_popup(terminal, "Thank you for your business");
}

// The inspection screen tells the salary now paid.
testing::AssertionResult pays_salary(Terminal& terminal, std::string_view salary) {
    terminal.send("I");
    const std::string text = "Crew Salary: " + std::string(salary) + " cr./yr.";
    if (!await_prompt(terminal, 10, 13, text)) {
        return testing::AssertionFailure() << "no \"" << text << "\"\n" << terminal.dump();
    }
    terminal.send(" ");
    return await_menu(terminal);
}

// Offers typed one after the other; all but the last are rejected.
struct Negotiation {
    const char* name;
    Trade trade;
    std::vector<std::string> offers;
    const char* salary_after;
};

class SalaryNegotiation : public testing::TestWithParam<Negotiation> {};

TEST_P(SalaryNegotiation, GoesOnUntilAnOfferIsAccepted) {
    const Negotiation& negotiation = GetParam();
    // 20,000,000 credits are 40 salaries of 500,000: threshold 1 (draw 0) strikes; draw 1000
    // of roll range 100 is 3, a demand of 500,000 + 500,000 * 4 / 2.
    Terminal terminal(
        prepared_game({"--credits", "20000000", "--roll-range", "100", "--play-script", "0,1000",
                       "--lot", "0:4:10:100000:100", "--bay", "0:36:1:100000:100:2"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(trade(terminal, negotiation.trade));
    const char* screen =
        negotiation.trade == Trade::kPurchase ? "[Buy Cargo at Sol]" : "[Ship Manifest]";

    ASSERT_TRUE(await_popup(terminal, "The crew has gone on strike!"));
    EXPECT_TRUE(shows_text(terminal, 11, 21, "The crew has gone on strike!", kRefusal));
    EXPECT_TRUE(shows_text(terminal, 0, 27, screen));  // over the trade's own screen

    for (std::size_t i = 0; i < negotiation.offers.size(); ++i) {
        const std::string& offer = negotiation.offers[i];
        ASSERT_TRUE(await_prompt(terminal, 6, 10, kOfferPrompt));
        EXPECT_TRUE(shows_text(terminal, 0, 27, "[Salary Negotiatron 5000]", kGreenTitle));
        EXPECT_TRUE(shows_text(
            terminal, 2, 10, "You are currently paying the crew 500,000 credits annually", kPlain));
        EXPECT_TRUE(shows_text(terminal, 4, 10,
                               "The crew is asking for a pay rate of 1,500,000 credits", kPlain));
        EXPECT_TRUE(shows_text(terminal, 6, 10, kOfferPrompt, kPlain));
        EXPECT_TRUE(blank(terminal, 6, 36, 78));  // the last offer's text is gone
        EXPECT_EQ(terminal.cursor(), (Position{6, 36}));
        EXPECT_TRUE(terminal.cursor_visible());

        terminal.send(offer);
        ASSERT_TRUE(terminal.wait_for_text_at(6, 36, offer)) << terminal.dump();
        terminal.send(keys::kEnter);
        if (i + 1 < negotiation.offers.size()) {
            ASSERT_TRUE(await_popup(terminal, "Offer Rejected!"));
            EXPECT_TRUE(shows_text(terminal, 11, 21, "Offer Rejected!", kRefusal));
        } else {
            ASSERT_TRUE(await_popup(terminal, "Offer Accepted!"));
            EXPECT_TRUE(shows_text(terminal, 11, 21, "Offer Accepted!", kThanks));
        }
    }
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(pays_salary(terminal, negotiation.salary_after));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Offers, SalaryNegotiation,
    testing::Values(
        // The first offer need only match the salary paid.
        Negotiation{"FirstOfferAtTheSalary", Trade::kPurchase, {"500000"}, "500,000"},
        // From the second offer on only the demand will do.
        Negotiation{"LowThenShortOfTheDemandThenTheDemand",
                    Trade::kPurchase,
                    {"400000", "1000000", "1500000"},
                    "1,500,000"},
        // No number is 0; a number with blanks before and a letter after counts, and an offer
        // above the demand is taken in full.
        Negotiation{
            "AfterASaleTextThenAboveTheDemand", Trade::kSale, {"abc", " 1600000x"}, "1,600,000"},
        // Neither leaving nor an empty answer ends a strike.
        Negotiation{
            "EmptyThenQuitThenTheSalary", Trade::kPurchase, {"", "q", "1500000"}, "1,500,000"}),
    ByName{});

struct ThresholdCase {
    const char* name;
    const char* threshold_draw;
    bool strikes;
};

class StrikeThreshold : public testing::TestWithParam<ThresholdCase> {};

// After the purchase the balance is 200 salaries: 200 * 0.035 = 7, and a threshold of 7 is a
// strike (the tie counts) while 8 is not.
TEST_P(StrikeThreshold, ComparesTheBalanceWithTheDrawnThreshold) {
    const ThresholdCase& threshold = GetParam();
    Terminal terminal(prepared_game({"--credits", "100100000", "--roll-range", "100",
                                     "--play-script", std::string(threshold.threshold_draw) + ",0",
                                     "--lot", "0:4:10:100000:100"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(trade(terminal, Trade::kPurchase));
    if (threshold.strikes) {
        ASSERT_TRUE(await_popup(terminal, "The crew has gone on strike!"));
        // Draw 0 is the smallest demand, half as much again as the salary.
        ASSERT_TRUE(await_prompt(terminal, 6, 10, kOfferPrompt));
        EXPECT_TRUE(
            shows_text(terminal, 4, 10, "The crew is asking for a pay rate of 750,000 credits"));
        terminal.send("750000\r");
        ASSERT_TRUE(await_popup(terminal, "Offer Accepted!"));
    }
    // A strike would hold the game at the negotiation.
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_status(terminal, "100,000,000", "0.003", "1"));
    EXPECT_TRUE(pays_salary(terminal, threshold.strikes ? "750,000" : "500,000"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Draws of roll range 100: 2000 gives 6, 2300 gives 7; the threshold is one more.
INSTANTIATE_TEST_SUITE_P(Draws, StrikeThreshold,
                         testing::Values(ThresholdCase{"TieStrikes", "2000", true},
                                         ThresholdCase{"OneAboveDoesNot", "2300", false}),
                         ByName{});

}  // namespace
}  // namespace quenthar::e2e
