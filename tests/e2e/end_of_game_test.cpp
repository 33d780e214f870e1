// The ends of a game reached by trading: the victory of a billion credits, shown once; the
// lease running out, renewed or not; and a fresh game when there is no money to renew.
#include <gtest/gtest.h>

#include "trading_screens.h"

namespace quenthar::e2e {
namespace {

struct VictoryCase {
    const char* name;
    std::vector<std::string> options;
    const char* answer;     // at the sell prompt
    const char* earnings;   // on the victory screen; none when the sale does not win
    const char* game_time;  // on the victory screen
    bool lease_runs_out = false;
};

class WinningSale : public testing::TestWithParam<VictoryCase> {};

TEST_P(WinningSale, ShowsTheVictoryOnceAndEnds) {
    const VictoryCase& victory = GetParam();
    // The crew is paid too much to strike.
    Terminal terminal(
        prepared_game(std::vector<std::string>{"--salary", "2000000000", "--distance", "12.5"} +
                      victory.options));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("S");
    ASSERT_TRUE(await_prompt(terminal, 20, 17, "Select cargo bay to sell: "));
    terminal.send(std::string(victory.answer) + "\r");
    ASSERT_TRUE(await_popup(terminal, victory.answer[0] == 'a' ? "All cargo sold.  Thank you!"
                                                               : "Thank you for your business"));
    if (victory.earnings == nullptr) {
        ASSERT_TRUE(await_menu(terminal));
        EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 999,999,999 cr."));
        EXPECT_TRUE(quit_from_menu(terminal));
        return;
    }

    ASSERT_TRUE(await_prompt(terminal, 10, 28, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "YOU WIN!!!", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 2, 5,
                           "You have successfully made it to retirement as a Quenthar!", kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 6, 20, "Earnings: " + std::string(victory.earnings) + " cr.",
                           kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 7, 20,
                           "Game Time: " + std::string(victory.game_time) + " years", kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 8, 20, "Light-years traveled: 12.500 ly.", kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 10, 28, "Press any key", kReverseOnBlue));
    // The whole screen, the status bar's rows too.
    EXPECT_TRUE(shows_text(terminal, 23, 1, "  ", kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 24, 0, "└", kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 24, 79, "┘", kOnBlue));

    terminal.send(" ");
    if (victory.lease_runs_out) {
        // The same end test goes on to the lease; either answer ends the game, won already.
        ASSERT_TRUE(await_prompt(terminal, 10, 20, "Renew your lease? (Y/N)"));
        EXPECT_TRUE(shows_text(terminal, 1, 25, "Your lease has expired", kBoldOnBlue));
        terminal.send("y");
    }
    // A second victory screen would wait for another key.
    EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
}

std::vector<std::string> bays_worth(std::initializer_list<const char*> values) {
    std::vector<std::string> options;
    int index = 0;
    for (const char* value : values) {
        options.insert(options.end(),
                       {"--bay", std::to_string(index++) + ":4:1:" + value + ":100:2"});
    }
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Sales, WinningSale,
    testing::Values(
        VictoryCase{"ReachesOneBillion",
                    std::vector<std::string>{"--credits", "999999000", "--game-time", "0.5"} +
                        bays_worth({"1000"}),
                    "1", "1,000,000,000", "0.503"},
        VictoryCase{"OneCreditShort",
                    std::vector<std::string>{"--credits", "999998999", "--game-time", "0.5"} +
                        bays_worth({"1000"}),
                    "1", nullptr, nullptr},
        // The balance stops at the largest amount rather than wrapping round.
        VictoryCase{"SellingEverything",
                    std::vector<std::string>{"--credits", "2000000", "--game-time", "0.494"} +
                        bays_worth({"2147483647", "2147483647", "5"}),
                    "a", "2,147,483,647", "0.503"},
        VictoryCase{"WithTheLeaseRunningOut",
                    std::vector<std::string>{"--credits", "999999000", "--game-time", "1.998",
                                             "--lease-time", "1.998"} +
                        bays_worth({"1000"}),
                    "1", "1,000,000,000", "2.001", true}),
    ByName{});

enum class Outcome { kRenewed, kProgramEnds, kFreshGame };

struct LeaseCase {
    const char* name;
    const char* credits;  // at the start; the purchase costs 100,000
    const char* account_at_question;
    bool renewable;
    std::string keys;  // pressed at the question
    Outcome outcome;
    const char* account_renewed = nullptr;
};

// Keys that are no answer to a yes/no question.
const std::string kNoAnswers = std::string(keys::kUp) + std::string(keys::kF1) +
                               std::string(keys::kF10) + std::string(keys::kEscape) +
                               std::string(keys::kEnter) + "x 1";

class LeaseRunsOut : public testing::TestWithParam<LeaseCase> {};

// A purchase uses the last 0.003 years of the lease, at Lalande 21185.
TEST_P(LeaseRunsOut, AsksOnceAndDoesAsAnswered) {
    const LeaseCase& lease = GetParam();
    Terminal terminal(
        prepared_game({"--port", "0", "--credits", lease.credits, "--lease-time", "1.998",
                       "--game-time", "1.998", "--lot", "0:4:10:100000:100"}));
    ASSERT_TRUE(await_menu(terminal, "Lalande 21185"));
    terminal.send("B");
    ASSERT_TRUE(await_prompt(terminal, 17, 17, "Select lot to purchase by number: "));
    terminal.send("1");
    ASSERT_TRUE(await_popup(terminal, "Thank you for your purchase!"));

    const char* question = lease.renewable ? "Renew your lease? (Y/N)" : "Play Again? (Y/N)";
    ASSERT_TRUE(await_prompt(terminal, 10, 20, question));
    EXPECT_TRUE(shows_text(terminal, 1, 25, "Your lease has expired", kBoldOnBlue));
    if (lease.renewable) {
        EXPECT_TRUE(shows_text(terminal, 10, 20, question, kOnBlue));
        EXPECT_FALSE(terminal.shows("not have enough"));
    } else {
        EXPECT_TRUE(shows_text(terminal, 8, 20, "You do not have enough in your account to renew.",
                               kBoldOnBlue));
        EXPECT_TRUE(shows_text(terminal, 10, 20, question, kBoldOnBlue));
    }
    EXPECT_TRUE(shows_status(terminal, lease.account_at_question, "2.001", "1"));

    terminal.send(lease.keys);
    switch (lease.outcome) {
        case Outcome::kRenewed:
            ASSERT_TRUE(await_menu(terminal, "Lalande 21185"));
            EXPECT_TRUE(shows_status(terminal, lease.account_renewed, "2.001", "1"));
            // A fresh lease: the next trade's 0.003 years are far from its end.
            terminal.send("S");
            ASSERT_TRUE(await_prompt(terminal, 20, 17, "Select cargo bay to sell: "));
            terminal.send("1\r");
            ASSERT_TRUE(await_popup(terminal, "Thank you for your business"));
            ASSERT_TRUE(await_menu(terminal, "Lalande 21185"));
            EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 2.004 yrs."));
            EXPECT_TRUE(quit_from_menu(terminal));
            break;
        case Outcome::kProgramEnds:
            // Asked once: a second question would wait for another answer.
            EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
            break;
        case Outcome::kFreshGame:
            // Straight to the menu at Sol: no introduction.
            ASSERT_TRUE(await_menu(terminal, "Sol"));
            EXPECT_TRUE(shows_status(terminal, "2,000,000", "0.000", "0"));
            EXPECT_TRUE(quit_from_menu(terminal));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LeaseRunsOut,
    testing::Values(
        LeaseCase{"RenewWithY", "5100000", "5,000,000", true, "y", Outcome::kRenewed, "3,000,000"},
        LeaseCase{"RenewWithUpperYAfterOtherKeys", "5100000", "5,000,000", true, kNoAnswers + "Y",
                  Outcome::kRenewed, "3,000,000"},
        LeaseCase{"RenewWithExactlyTheFee", "2100000", "2,000,000", true, "y", Outcome::kRenewed,
                  "0"},
        LeaseCase{"DeclineWithN", "5100000", "5,000,000", true, "n", Outcome::kProgramEnds},
        LeaseCase{"DeclineWithUpperN", "5100000", "5,000,000", true, "N", Outcome::kProgramEnds},
        LeaseCase{"DeclineWithQ", "5100000", "5,000,000", true, "q", Outcome::kProgramEnds},
        LeaseCase{"DeclineWithUpperQAfterOtherKeys", "5100000", "5,000,000", true, kNoAnswers + "Q",
                  Outcome::kProgramEnds},
        LeaseCase{"PlayAgainWithY", "2099999", "1,999,999", false, "y", Outcome::kFreshGame},
        LeaseCase{"PlayAgainWithUpperYAfterOtherKeys", "2099999", "1,999,999", false,
                  kNoAnswers + "Y", Outcome::kFreshGame},
        LeaseCase{"QuitWithUpperN", "2099999", "1,999,999", false, "N", Outcome::kProgramEnds},
        LeaseCase{"QuitWithQAfterOtherKeys", "2099999", "1,999,999", false, kNoAnswers + "q",
                  Outcome::kProgramEnds}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
