// Travel from the port menu: the destination prompt and its answers, the Arrival Report, the
// damage warning, and the ends a trip can lead to (a broke arrival, an expired lease).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

struct Line {
    int row;
    int col;
    const char* text;
};

// COLOR_PAIR(4) | A_BLINK: white on red, blinking.
const Look kDamageWarning{
    .blink = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kRed)};

constexpr std::string_view kVisualBell = "\x1b[?5h";

std::size_t count_of(const std::string& haystack, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// At the menu: "T", then the answer typed at the prompt and Enter.
testing::AssertionResult answer_destination(Terminal& terminal, const std::string& answer) {
    terminal.send("T");
    testing::AssertionResult prompt =
        await_prompt(terminal, 17, 20, "Select target star system by number: ");
    if (!prompt) return prompt;
    if (!answer.empty()) {
        terminal.send(answer);
        // The answer is echoed after the prompt, at most two characters of it.
        const std::string shown = answer.substr(0, 2);
        if (!terminal.wait_for_text_at(17, 57, shown)) {
            return testing::AssertionFailure() << "answer \"" << shown << "\" not echoed\n"
                                               << terminal.dump();
        }
    }
    terminal.send(keys::kEnter);
    return testing::AssertionSuccess();
}

testing::AssertionResult expect_lines(const Terminal& terminal, const std::vector<Line>& lines,
                                      const Look& look) {
    for (const Line& line : lines) {
        testing::AssertionResult shown = shows_text(terminal, line.row, line.col, line.text, look);
        if (!shown) return shown;
    }
    return testing::AssertionSuccess();
}

TEST(Arrival, ReportListsTheExpensesThenTheNewPortOpens) {
    // A roll range of 1 makes every trip as likely to be hit as it can be; still the first
    // trip of a game never is.
    Terminal terminal(prepared_game({"--roll-range", "1"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, "2"));
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri"));

    EXPECT_EQ(count_of(terminal.output(), kVisualBell), 1u);
    EXPECT_TRUE(shows_text(terminal, 0, 26, "Arrival Report - Alpha Centauri", kReverse));
    EXPECT_TRUE(shows_text(terminal, 0, 25, "─", kPlain));
    EXPECT_TRUE(expect_lines(terminal,
                             {
                                 {3, 4, "Expenses have been deducted as follows:"},
                                 {5, 10, "Docking fee:"},
                                 {5, 30, "50,000 cr."},
                                 {6, 10, "Fuel:"},
                                 {6, 30, "436,405 cr."},
                                 {7, 10, "Crew salary:"},
                                 {7, 30, "53,640 cr."},
                                 {8, 10, rule(35).c_str()},
                                 {9, 10, "Total:"},
                                 {9, 30, "540,045 cr."},
                                 {11, 10, "Total Travel Time:"},
                                 {11, 30, "0.107 years"},
                                 {13, 10, "Your cargo has been appraised by our autoscanner"},
                             },
                             kPlain));
    EXPECT_TRUE(blank(terminal, 8, 45, 78));
    EXPECT_TRUE(blank(terminal, 15, 1, 78));  // an undamaged hull: no warning
    EXPECT_TRUE(shows_text(terminal, 20, 20, "Press any key to enter Alpha Centauri", kReverse));
    // The status bar counts the trip while the report is on the screen.
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 1,459,955 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.107 yrs."));

    terminal.send("x");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 1,459,955 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.107 yrs."));
    EXPECT_TRUE(blank(terminal, 12, 1, 78));          // no repairs offered: the hull was not hit
    EXPECT_FALSE(terminal.shows("Invalid command"));  // the key only closed the report

    // The chart now runs from Alpha Centauri: Sol lies as far away as the trip just made.
    terminal.send("m");
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 5, 8, "Alpha Centauri", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 8, 8, "Sol", kPlain));
    EXPECT_TRUE(shows_text(terminal, 8, 41, "4.364", kPlain));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

TEST(Arrival, DamagedHullLengthensTheTripAndBlinksAWarning) {
    Terminal terminal(prepared_game({"--damage", "1"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, "2"));
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri"));

    EXPECT_TRUE(shows_text(terminal, 7, 30, "148,865 cr.", kPlain));
    EXPECT_TRUE(shows_text(terminal, 9, 30, "635,270 cr.", kPlain));
    EXPECT_TRUE(shows_text(terminal, 11, 30, "0.298 years", kPlain));
    EXPECT_TRUE(
        shows_text(terminal, 15, 18, "Docking sensors report damage to the hull", kDamageWarning));
    EXPECT_TRUE(shows_text(terminal, 15, 59, " ", kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 1,364,730 cr."));

    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(shows_text(terminal, 12, 27, "R", kMenuLetter));  // still damaged
    EXPECT_TRUE(quit_from_menu(terminal));
}

TEST(Arrival, HitOnAWreckedHullStopsAtOneHundredPercent) {
    // Roll range 1 and a long way flown before: this trip is hit for 1 to 10 percent more,
    // which from 99 % can only end at 100 %. The crippled trip takes nearly 19 years, so the
    // lease runs out on the way; the salary is high enough that the crew does not strike.
    Terminal terminal(prepared_game({"--damage", "99", "--roll-range", "1", "--distance", "100",
                                     "--credits", "200000000", "--salary", "5000000"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, "2"));
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri"));
    EXPECT_TRUE(shows_text(terminal, 11, 30, "18.962 years"));
    EXPECT_TRUE(shows_text(terminal, 9, 30, "95,295,555 cr."));
    EXPECT_TRUE(
        shows_text(terminal, 15, 18, "Docking sensors report damage to the hull", kDamageWarning));

    terminal.send(" ");
    ASSERT_TRUE(await_prompt(terminal, 10, 20, "Renew your lease? (Y/N)"));
    terminal.send("y");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 102,704,445 cr."));

    terminal.send("i");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));
    EXPECT_TRUE(shows_text(terminal, 5, 13, "Hull Damage: 100% "));
    EXPECT_TRUE(shows_text(terminal, 6, 10, "Total Distance: 104.364 ly"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));

    terminal.send("t");
    ASSERT_TRUE(terminal.wait_for_text_at(11, 21, "Your ship is too damaged")) << terminal.dump();
    ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The expenses are 540,045 credits: a balance that does not stay above them ends the game on
// arrival, and the game-over screen replaces the report before it is ever shown.
struct BalanceCase {
    const char* name;
    const char* credits;
    bool game_over;
};
void PrintTo(const BalanceCase& param, std::ostream* out) { *out << param.name; }

class BalanceAtArrival : public testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceAtArrival, EndsTheGameWhenNothingIsLeft) {
    const BalanceCase& balance = GetParam();
    Terminal terminal(prepared_game({"--credits", balance.credits}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, "2"));

    if (!balance.game_over) {
        ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri"));
        EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 1 cr. "));
        terminal.send(" ");
        ASSERT_TRUE(await_menu(terminal, "Alpha Centauri"));
        EXPECT_TRUE(quit_from_menu(terminal));
        return;
    }
    ASSERT_TRUE(await_prompt(terminal, 12, 20, "Play Again? (Y/N)"));
    EXPECT_TRUE(shows_text(terminal, 3, 25, "Game Over", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 9, 18, "Account Balance: 0 credits", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 12, 20, "Play Again? (Y/N)", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 0, 0, "┌", kOnBlue));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 0 cr. "));
    EXPECT_EQ(terminal.output().find("Arrival Report"), std::string::npos);

    terminal.send("n");
    EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
}

INSTANTIATE_TEST_SUITE_P(Balances, BalanceAtArrival,
                         testing::Values(BalanceCase{"ShortOfTheExpenses", "540044", true},
                                         BalanceCase{"ExactlyTheExpenses", "540045", true},
                                         BalanceCase{"OneCreditMore", "540046", false}),
                         ByName{});

TEST(GameOver, PlayAgainStartsAFreshGameAtSolWithoutTheIntroduction) {
    Terminal terminal(prepared_game({"--credits", "540045"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, "2"));
    ASSERT_TRUE(await_prompt(terminal, 12, 20, "Play Again? (Y/N)"));
    terminal.send("x");  // no answer: the question stays
    terminal.send("y");

    ASSERT_TRUE(await_menu(terminal, "Sol"));
    EXPECT_EQ(terminal.output().find("Welcome to Quenthar"), std::string::npos);
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.000 yrs."));
    terminal.send("i");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));
    EXPECT_TRUE(shows_text(terminal, 6, 10, "Total Distance: 0.000 ly"));
    EXPECT_TRUE(shows_text(terminal, 11, 4, "Lease time remaining: 2.000 years"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, "Sol"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// With 10 % damage the trip to Alpha Centauri takes 2.012 years: the lease runs out on the way
// and its screen follows the key that closes the report.
struct LeaseCase {
    const char* name;
    const char* credits;
    const char* account_at_arrival;
    const char* question;
    const char* port_after_yes;
    const char* account_after_yes;
    const char* time_after_yes;
};
void PrintTo(const LeaseCase& param, std::ostream* out) { *out << param.name; }

class LeaseAfterLongTrip : public testing::TestWithParam<LeaseCase> {};

TEST_P(LeaseAfterLongTrip, ExpiresAfterTheArrivalReport) {
    const LeaseCase& lease = GetParam();
    Terminal terminal(prepared_game({"--damage", "10", "--credits", lease.credits}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, "2"));
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri"));
    EXPECT_TRUE(shows_text(terminal, 6, 30, "436,405 cr."));
    EXPECT_TRUE(shows_text(terminal, 7, 30, "1,005,890 cr."));
    EXPECT_TRUE(shows_text(terminal, 9, 30, "1,492,295 cr."));
    EXPECT_TRUE(shows_text(terminal, 11, 30, "2.012 years"));
    EXPECT_TRUE(shows_text(terminal, 23, 1, lease.account_at_arrival));
    EXPECT_FALSE(terminal.shows("lease"));

    terminal.send(" ");
    ASSERT_TRUE(await_prompt(terminal, 10, 20, lease.question));
    EXPECT_TRUE(shows_text(terminal, 1, 25, "Your lease has expired", kBoldOnBlue));
    terminal.send("y");

    ASSERT_TRUE(await_menu(terminal, lease.port_after_yes));
    EXPECT_TRUE(shows_text(terminal, 23, 1, lease.account_after_yes));
    EXPECT_TRUE(shows_text(terminal, 23, 42, lease.time_after_yes));
    terminal.send("i");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));
    EXPECT_TRUE(shows_text(terminal, 11, 4, "Lease time remaining: 2.000 years"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, lease.port_after_yes));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Balances, LeaseAfterLongTrip,
    testing::Values(LeaseCase{"Renewed", "4000000", "Account: 2,507,705 cr.",
                              "Renew your lease? (Y/N)", "Alpha Centauri", "Account: 507,705 cr.",
                              "Time: 2.012 yrs."},
                    // 507,705 credits do not pay for a new lease: a new game instead.
                    LeaseCase{"NewGameInstead", "2000000", "Account: 507,705 cr.",
                              "Play Again? (Y/N)", "Sol", "Account: 2,000,000 cr.",
                              "Time: 0.000 yrs."}),
    ByName{});

// What the destination prompt makes of an answer: a trip to the starport with that number, a
// refusal with a pop-up, or a silent return. Refused answers change nothing.
struct DestinationCase {
    const char* name;
    const char* answer;
    const char* destination;  // for a trip
    const char* refusal;      // for a pop-up
};
void PrintTo(const DestinationCase& param, std::ostream* out) { *out << param.name; }

class DestinationAnswer : public testing::TestWithParam<DestinationCase> {};

TEST_P(DestinationAnswer, TravelsRefusesOrReturns) {
    const DestinationCase& answer = GetParam();
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(answer_destination(terminal, answer.answer));
    // Under the map, a bold question and the answer as typed.
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Starports]"));
    EXPECT_TRUE(shows_text(terminal, 17, 20, "Select target star system by number: ", kBold));
    const std::string typed = std::string(answer.answer).substr(0, 2);
    EXPECT_TRUE(shows_text(terminal, 17, 57, typed + "  ", kPlain));

    if (answer.destination != nullptr) {
        ASSERT_TRUE(await_prompt(terminal, 20, 20,
                                 std::string("Press any key to enter ") + answer.destination));
        EXPECT_TRUE(shows_text(terminal, 0, 26,
                               std::string("Arrival Report - ") + answer.destination, kReverse));
        terminal.send(" ");
        ASSERT_TRUE(await_menu(terminal, answer.destination));
        EXPECT_TRUE(quit_from_menu(terminal));
        return;
    }
    if (answer.refusal != nullptr) {
        ASSERT_TRUE(terminal.wait_for_text_at(11, 21, answer.refusal)) << terminal.dump();
        EXPECT_TRUE(shows_text(terminal, 11, 21, answer.refusal, kRefusal));
    }
    ASSERT_TRUE(await_menu(terminal, "Sol"));
    EXPECT_EQ(count_of(terminal.output(), kVisualBell), 0u);
    EXPECT_FALSE(terminal.shows("Arrival Report"));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.000 yrs."));
    if (answer.refusal == nullptr) {
        EXPECT_EQ(terminal.output().find("Invalid selection"), std::string::npos);
        EXPECT_EQ(terminal.output().find("You are at that starport"), std::string::npos);
    }
    // Still at Sol, with its chart: the map highlights Sol's line.
    terminal.send("m");
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 8, 8, "Sol", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 5, 41, "4.364", kPlain));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal, "Sol"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DestinationAnswer,
    testing::Values(DestinationCase{"Empty", "", nullptr, nullptr},
                    DestinationCase{"Zero", "0", nullptr, nullptr},
                    DestinationCase{"LetterFirst", "x3", nullptr, nullptr},
                    DestinationCase{"Letters", "ab", nullptr, nullptr},
                    DestinationCase{"LeadingZero", "03", "Sirius", nullptr},
                    DestinationCase{"TrailingLetter", "3x", "Sirius", nullptr},
                    DestinationCase{"LeadingBlank", " 3", "Sirius", nullptr},
                    DestinationCase{"LastStarport", "11", "Gliese 876", nullptr},
                    // Only two characters are read: the third is not taken.
                    DestinationCase{"ThirdCharacterDropped", "113", "Gliese 876", nullptr},
                    DestinationCase{"Negative", "-3", nullptr, "Invalid selection"},
                    DestinationCase{"PastTheLast", "12", nullptr, "Invalid selection"},
                    DestinationCase{"Largest", "99", nullptr, "Invalid selection"},
                    DestinationCase{"CurrentStarport", "5", nullptr, "You are at that starport"},
                    DestinationCase{"CurrentWithLeadingZero", "05", nullptr,
                                    "You are at that starport"}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
