// The status bar under the menu: the balance with thousands separators, the game time with
// three decimals and the bays in use out of twenty.
#include <gtest/gtest.h>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// Starts a prepared game from command-line options for each position and compares the three fields
// of the status bar at their fixed columns on row 23. The table covers the edges of the number
// format and of the hold, with two helpers that build and join option lists. Each case gets a game
// of its own, waits for the menu, reads the bar and quits.
std::vector<std::string> full_bays(int count) {
    std::vector<std::string> options;
    for (int bay = 0; bay < count; ++bay) {
        // The leading number is the bay, so every pass fills a different one: a count of 3 fills
        // bays 0, 1 and 2.
        options.insert(options.end(), {"--bay", std::to_string(bay) + ":0:10:1000:100:4"});
    }
    return options;
}

// The first list is taken by value and extended, so the caller's list stays as it was.
std::vector<std::string> operator+(std::vector<std::string> first,
                                   const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Only the cells under the expected text are compared, so "Time: 0.000" also matches when " yrs."
// follows. A trailing blank, as in "Account: 999 cr. ", requires the next cell to be empty.
struct StatusCase {
    const char* name;
    std::vector<std::string> options;
    const char* account;
    const char* time;
    const char* bays;
    const char* locale = "C.UTF-8";
};

class StatusBar : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusBar, ShowsBalanceTimeAndBays) {
    const StatusCase& status = GetParam();
    LaunchOptions options = prepared_game(status.options);
    // LC_ALL takes precedence over the other locale variables, so it alone settles the separators.
    options.environment["LC_ALL"] = status.locale;
    Terminal terminal(options);
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 23, 1, status.account, kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 42, status.time, kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 66, status.bays, kPlain));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StatusBar,
    testing::Values(
        StatusCase{
            "Broke", {"--credits", "0"}, "Account: 0 cr.", "Time: 0.000 yrs.", "Bays: 0 / 20"},
        StatusCase{"NoSeparatorYet",
                   {"--credits", "999"},
                   "Account: 999 cr. ",
                   "Time: 0.000",
                   "Bays: 0 / 20"},
        StatusCase{"OneSeparator",
                   {"--credits", "1000"},
                   "Account: 1,000 cr.",
                   "Time: 0.000",
                   "Bays: 0 / 20"},
        StatusCase{"LargestBalance",
                   {"--credits", "2147483647", "--game-time", "1.5"},
                   "Account: 2,147,483,647 cr.",
                   "Time: 1.500 yrs.",
                   "Bays: 0 / 20"},
        StatusCase{"SomeBaysInUse", std::vector<std::string>{"--game-time", "0.25"} + full_bays(3),
                   "Account: 2,000,000 cr.", "Time: 0.250 yrs.", "Bays: 3 / 20 "},
        StatusCase{"HoldFull", full_bays(20), "Account: 2,000,000 cr.", "Time: 0.000 yrs.",
                   "Bays: 20 / 20"},
        // The C locale has no thousands separator: the comma stands in.
        StatusCase{"LocaleWithoutSeparator",
                   {"--credits", "50000"},
                   "Account: 50,000 cr.",
                   "Time: 0.000 yrs.",
                   "Bays: 0 / 20",
                   "C"}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
