// The order of things at arrival and after a repair: the crew's strike comes after the key
// that closes the Arrival Report and before travel's lease test, its draw after those of the
// new market and the appraisal; after a repair it comes before the end test; and a broke
// arrival shows only the game-over screen, even when the lease has run out as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trading_screens.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kOfferPrompt = "Enter your counter-offer: ";

// The raw number that makes a draw over `range` come out as `value`.
constexpr int draw_for(int value, int range) { return (value * 32768 + range - 1) / range; }

std::string joined(const std::vector<int>& draws) {
    std::string text;
    for (int draw : draws) text += (text.empty() ? "" : ",") + std::to_string(draw);
    return text;
}

// The draws of a trip to Alpha Centauri with one bay of ATV aboard, at roll range 100: the
// damage roll (a first trip is never hit), eight lots of one-die kinds from Farm Machinery
// (17) on with dice of 5 and 6 and faces of 6, the appraisal of the ATV (not offered there,
// so two price dice), then the strike threshold and the demand. Every draw but the threshold
// would be a threshold far above the 1 that 38 salaries allow, so a strike shows that the
// threshold came after the market and the appraisal.
std::vector<int> arrival_draws(int threshold_draw, int demand_draw) {
    std::vector<int> draws{30000};
    for (int commodity = 17; commodity < 25; ++commodity) {
        draws.insert(draws.end(),
                     {draw_for(commodity, 38), draw_for(5, 6), draw_for(4, 6), draw_for(5, 6)});
    }
    draws.insert(draws.end(), {draw_for(5, 6), draw_for(5, 6), threshold_draw, demand_draw});
    return draws;
}

// 20,000,000 credits, a lease 1.95 years old and the port's lots emptied, so that no kind of
// the new market is barred by the old one.
std::vector<std::string> rich_near_the_lease_end(const std::vector<int>& play) {
    std::vector<std::string> options{
        "--credits", "20000000",    "--roll-range", "100",   "--lease-time",
        "1.95",      "--game-time", "1.95",         "--bay", "0:10:10:100000:100:2"};
    for (int lot = 0; lot < 8; ++lot)
        options.insert(options.end(), {"--empty-lot", std::to_string(lot)});
    options.insert(options.end(), {"--play-script", joined(play)});
    return options;
}

testing::AssertionResult travel_to_alpha_centauri(Terminal& terminal) {
    terminal.send("T");
    if (auto ready = await_prompt(terminal, 17, 20, "Select target star system by number: ");
        !ready) {
        return ready;
    }
    terminal.send("2\r");
    return await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri");
}

TEST(ArrivalSequence, StrikeFollowsTheReportsKeyAndPrecedesTheLeaseTest) {
    // Threshold draw 0 is 1; demand draw 3 asks 500,000 + 500,000 * 4 / 2.
    Terminal terminal(prepared_game(rich_near_the_lease_end(arrival_draws(0, draw_for(3, 100)))));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(travel_to_alpha_centauri(terminal));
    // The report waits for its key: no strike yet, and the lease has not been asked about.
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 19,459,955 cr."));
    EXPECT_FALSE(terminal.shows("strike"));
    EXPECT_FALSE(terminal.shows("lease"));

    terminal.send(" ");
    ASSERT_TRUE(await_popup(terminal, "The crew has gone on strike!"));
    EXPECT_TRUE(shows_text(terminal, 0, 26, "Arrival Report - Alpha Centauri"));  // underneath
    ASSERT_TRUE(await_prompt(terminal, 6, 10, kOfferPrompt));
    EXPECT_TRUE(
        shows_text(terminal, 4, 10, "The crew is asking for a pay rate of 1,500,000 credits"));
    EXPECT_FALSE(terminal.shows("lease"));
    terminal.send("1500000\r");
    ASSERT_TRUE(await_popup(terminal, "Offer Accepted!"));

    // Only now travel's lease test: 2.057 years are used.
    ASSERT_TRUE(await_prompt(terminal, 10, 20, "Renew your lease? (Y/N)"));
    EXPECT_TRUE(shows_text(terminal, 1, 25, "Your lease has expired", kBoldOnBlue));
    EXPECT_TRUE(shows_status(terminal, "19,459,955", "2.057", "1"));
    terminal.send("y");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(shows_status(terminal, "17,459,955", "2.057", "1"));

    // The new market is the scripted one: its draws came before the strike's.
    terminal.send("B");
    ASSERT_TRUE(await_prompt(terminal, 17, 17, "Select lot to purchase by number: "));
    EXPECT_TRUE(shows_text(terminal, 4, 8, "Farm Machinery"));
    EXPECT_TRUE(shows_text(terminal, 11, 8, "Computer Parts"));
    terminal.send("x");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    terminal.send("I");
    ASSERT_TRUE(await_prompt(terminal, 10, 13, "Crew Salary: 1,500,000 cr./yr."));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

TEST(ArrivalSequence, ThresholdAboveTheBalancesReachCallsNoStrike) {
    // The same trip with a threshold of 2: the report's key leads straight to the lease.
    Terminal terminal(prepared_game(rich_near_the_lease_end(arrival_draws(draw_for(1, 100), 0))));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(travel_to_alpha_centauri(terminal));
    terminal.send(" ");
    ASSERT_TRUE(await_prompt(terminal, 10, 20, "Renew your lease? (Y/N)"));
    EXPECT_EQ(terminal.output().find("strike"), std::string::npos);
    terminal.send("n");
    EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
}

TEST(RepairSequence, StrikeComesBeforeTheEndTest) {
    // 10 % damage on 100,000,000 credits costs a quarter of them and 0.3 years; what is left is
    // 150 salaries, and with roll range 1 the crew strikes for half as much again. The repair
    // carries the lease from 1.8 to 2.1 years: the end test's lease screen follows the strike.
    Terminal terminal(
        prepared_game({"--credits", "100000000", "--damage", "10", "--roll-range", "1",
                       "--lease-time", "1.8", "--game-time", "1.8", "--play-script", "0,0"}));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("R");
    ASSERT_TRUE(await_prompt(terminal, 8, 30, "Repair Ship? (Y/N)"));
    terminal.send("y");
    ASSERT_TRUE(await_popup(terminal, "Your ship has been repaired"));
    ASSERT_TRUE(await_popup(terminal, "The crew has gone on strike!"));
    ASSERT_TRUE(await_prompt(terminal, 6, 10, kOfferPrompt));
    EXPECT_TRUE(
        shows_text(terminal, 4, 10, "The crew is asking for a pay rate of 750,000 credits"));
    EXPECT_FALSE(terminal.shows("lease"));
    terminal.send("750000\r");
    ASSERT_TRUE(await_popup(terminal, "Offer Accepted!"));

    ASSERT_TRUE(await_prompt(terminal, 10, 20, "Renew your lease? (Y/N)"));
    EXPECT_TRUE(shows_status(terminal, "75,000,000", "2.100", "0"));
    terminal.send("n");
    // Asked once: the turn loop's end test does not ask again.
    EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
}

struct BrokeArrival {
    const char* name;
    const char* answer;
    bool fresh_game;
};

class BrokeArrivalAtTheLeaseEnd : public testing::TestWithParam<BrokeArrival> {};

// 540,045 credits pay exactly for the trip to Alpha Centauri, which also carries the lease from
// 1.95 to 2.057 years: the game-over screen is the only one, whatever the answer.
TEST_P(BrokeArrivalAtTheLeaseEnd, ShowsOnlyTheGameOverScreen) {
    const BrokeArrival& arrival = GetParam();
    Terminal terminal(prepared_game({"--credits", "540045", "--lease-time", "1.95", "--game-time",
                                     "1.95", "--salary", "500000"}));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("T");
    ASSERT_TRUE(await_prompt(terminal, 17, 20, "Select target star system by number: "));
    terminal.send("2\r");
    ASSERT_TRUE(await_prompt(terminal, 12, 20, "Play Again? (Y/N)"));
    EXPECT_TRUE(shows_text(terminal, 3, 25, "Game Over", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 9, 18, "Account Balance: 0 credits", kBoldOnBlue));
    EXPECT_TRUE(shows_status(terminal, "0", "2.057", "0"));

    terminal.send(arrival.answer);
    if (arrival.fresh_game) {
        ASSERT_TRUE(await_menu(terminal, "Sol"));
        EXPECT_TRUE(shows_status(terminal, "2,000,000", "0.000", "0"));
    } else {
        EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
    }
    EXPECT_EQ(terminal.output().find("lease"), std::string::npos);
    EXPECT_EQ(terminal.output().find("Arrival Report"), std::string::npos);
    if (arrival.fresh_game) {
        EXPECT_TRUE(quit_from_menu(terminal));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, BrokeArrivalAtTheLeaseEnd,
                         testing::Values(BrokeArrival{"PlayAgain", "y", true},
                                         BrokeArrival{"Quit", "n", false}),
                         ByName{});

}  // namespace
}  // namespace quenthar::e2e
