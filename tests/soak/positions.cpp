/*
 * Builds the soak's list of starting positions as lists of option words and turns any one of them
 * back into a command line. The helpers write the repeated parts, a run of loaded bays or a lease
 * close to its end, and operator+ joins them to a row's own options. The rows are built once, in a
 * static vector, and callers get a view of it. The soak prepares a game from a row's options, and
 * when that game fails it prints the same options through driver_command.
 */
#include "positions.h"

#include <cstdint>
#include <initializer_list>

namespace quenthar::soak {

namespace {

using Options = std::vector<std::string>;

// Takes the left list by value, so a row can chain several parts from left to right without
// touching its sources. A row's first part must be written Options{...}, because a bare braced
// list cannot be an operand.
Options operator+(Options first, const Options& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Bays 0..count-1 each holding `tons` tons of a commodity worth `value`, bought elsewhere.
Options bays(int count, int tons, std::int64_t value) {
    Options options;
    for (int bay = 0; bay < count; ++bay) {
        // 7 and 38 share no factor, so the first 38 bays get different commodities: bay 1 gets 7,
        // bay 5 gets 35, and bay 6 wraps from 42 to 4.
        const int commodity = (bay * 7) % 38;
        // Runs through 1 to 10 and starts again at bay 10, so the origin is never 0.
        const int origin = 1 + bay % 10;
        // Bay 5 of bays(6, 10, 2'000'000) becomes "5:35:10:2000000:100:6".
        options.insert(options.end(),
                       {"--bay", std::to_string(bay) + ":" + std::to_string(commodity) + ":" +
                                     std::to_string(tons) + ":" + std::to_string(value) +
                                     ":100:" + std::to_string(origin)});
    }
    return options;
}

// Sets both clocks alike, as in a first lease, since a renewal puts the lease's clock alone back
// to zero. The lease ends at 2 years, so "1.95" leaves 0.05 of a year.
Options lease_nearly_used(const char* years) {
    return {"--lease-time", years, "--game-time", years};
}

// 2,147,483,647 and -2,147,483,648: the balance and every amount stop there.
constexpr const char* kMostCredits = "2147483647";
constexpr const char* kLeastCredits = "-2147483648";

const std::vector<StartingPosition>& table() {
    // Amounts are chosen against the game's limits. At 999,999,000 credits, 1,000 more make the
    // lowest winning balance. Leases near their end start with 6,000,000 or 1,500,000 credits, on
    // either side of the 2,000,000 a renewal costs. A salary of 20,000,000 with a roll range of
    // 500 allows a demand of 5,020,000,000, which is cut to 2,147,483,647.
    static const std::vector<StartingPosition> positions{
        {"introduction", true, {}},
        {"new game at Sol", false, {}},
        {"a sale from victory", false,
         Options{"--credits", "995000000", "--distance", "40"} + bays(6, 10, 2'000'000)},
        {"a sale from victory, crew content", false,
         Options{"--credits", "999000000", "--salary", "900000000"} + bays(3, 10, 1'000'000)},
        {"victory as the lease runs out", false,
         Options{"--credits", "999999000", "--salary", "900000000"} + lease_nearly_used("1.997") +
             bays(2, 10, 1'000)},
        {"rich, low salary", false,
         Options{"--credits", "300000000", "--salary", "10000", "--roll-range", "5"} +
             bays(4, 10, 500'000)},
        {"strike at every test",
         false,
         {"--credits", "50000000", "--roll-range", "1", "--port", "3"}},
        {"hull damaged 10 %", false, {"--damage", "10", "--credits", "20000000"}},
        {"hull damaged 40 %", false, {"--damage", "40", "--credits", "2000000"}},
        {"hull damaged 75 %, rich",
         false,
         {"--damage", "75", "--credits", "400000000", "--roll-range", "3"}},
        {"hull damaged 99 %, long way flown",
         false,
         {"--damage", "99", "--credits", "90000000", "--distance", "300", "--roll-range", "1"}},
        {"hull wrecked", false, {"--damage", "100", "--credits", "1000000"}},
        {"hull wrecked, most credits", false, {"--damage", "100", "--credits", kMostCredits}},
        {"hull damage ahead",
         false,
         {"--distance", "500", "--roll-range", "2", "--credits", "30000000", "--port", "7"}},
        {"lease a trip from its end, renewable", false,
         Options{"--credits", "6000000"} + lease_nearly_used("1.95")},
        {"lease a trip from its end, no renewal", false,
         Options{"--credits", "1500000"} + lease_nearly_used("1.95") + bays(2, 10, 100'000)},
        {"lease a trade from its end", false,
         Options{"--credits", "2100000", "--port", "6"} + lease_nearly_used("1.998")},
        {"a trip's cost from ruin", false, {"--credits", "540046"}},
        {"less than any trip", false, Options{"--credits", "300000"} + bays(1, 10, 50'000)},
        {"port sold out",
         false,
         {"--credits", "8000000", "--empty-lot", "0", "--empty-lot", "1", "--empty-lot", "2",
          "--empty-lot", "3", "--empty-lot", "4", "--empty-lot", "5", "--empty-lot", "6",
          "--empty-lot", "7"}},
        {"full hold", false, Options{"--credits", "3000000"} + bays(20, 10, 150'000)},
        {"seventeen bays filled", false,
         Options{"--credits", "5000000", "--port", "9"} + bays(17, 10, 400'000)},
        {"fastest engine", false,
         Options{"--engine", "6", "--credits", "600000000", "--salary", "3000000"} +
             bays(10, 50, 30'000'000)},
        {"large salary", false, {"--salary", "2000000000", "--credits", "900000000"}},
        {"largest salary, demands saturate",
         false,
         {"--salary", "20000000", "--credits", kMostCredits, "--roll-range", "500"}},
        {"most credits and cargo at its limit", false,
         Options{"--credits", kMostCredits} + bays(3, 10, 2'147'483'647)},
        {"least credits", false, Options{"--credits", kLeastCredits, "--damage", "30"}},
        {"lots at their limit in port", false, {"--credits",   "1900000000",
                                                "--salary",    "1000000000",
                                                "--empty-lot", "2",
                                                "--empty-lot", "3",
                                                "--empty-lot", "4",
                                                "--empty-lot", "5",
                                                "--empty-lot", "6",
                                                "--empty-lot", "7",
                                                "--lot",       "0:9:10:2147483647:400",
                                                "--lot",       "1:8:10:1999999999:400"}},
    };
    return positions;
}

}  // namespace

// The view stays valid for the whole run because the vector is static. The soak draws a row by its
// index, so adding, removing or reordering rows changes which positions a seed plays.
std::span<const StartingPosition> starting_positions() { return table(); }

std::string driver_command(const StartingPosition& position) {
    std::string command = "quenthar_test_driver";
    if (position.introduction) return command + " --intro";
    // Words are joined by single spaces with no quoting, so an option in the table must not
    // contain a space.
    for (const std::string& option : position.options) command += " " + option;
    return command;
}

}  // namespace quenthar::soak
