// The ship from the port menu: its status screen, the shipyard's engine packages and the
// drydock's repair.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// Drives the game through a terminal, from the port menu into the ship status screen, the shipyard
// and the drydock, and compares what is drawn with expected text, position and colour. Every test
// starts its own Terminal on a game prepared with command-line options, waits for the menu, sends
// a key and waits for the next prompt before looking at the screen, because a check made earlier
// could read the previous one. The parameterised suites take their figures from case tables, and
// kPackages links the shipyard list to the engine numbers used in the options. Nearly all tests
// finish by quitting from the menu; the wrecked-hull repair ends at the lease screen instead.
struct Line {
    // Zero-based screen coordinates: the status frame runs from row 0, column 0 to row 21, column
    // 79.
    int row;
    int col;
    std::string text;
};

const Look kOnCyan{.foreground = Colour::palette(kWhite), .background = Colour::palette(kCyan)};
const Look kBoldOnCyan{
    .bold = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kCyan)};
const Look kReverseOnCyan{
    .reverse = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kCyan)};
const Look kOnRed{.foreground = Colour::palette(kWhite), .background = Colour::palette(kRed)};

// Appends the whole piece each time, so it also works for characters such as "─" that take several
// bytes in UTF-8, which the std::string fill constructor cannot repeat. A count of zero or less
// gives an empty string.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// ---------------------------------------------------------------------------------------------
// Ship status

struct InspectionCase {
    const char* name;
    // Handed to prepared_game as they are; an empty list gives the new game that kNewShip
    // describes.
    std::vector<std::string> options;
    std::vector<Line> lines;  // rows 2 to 11, each label's colon in column 24
    const char* damage_line;  // row 13, or nullptr for none
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be reported as a dump of raw bytes. The other case types
// below have one for the same reason.
void PrintTo(const InspectionCase& param, std::ostream* out) { *out << param.name; }

class ShipStatus : public testing::TestWithParam<InspectionCase> {};

// Reads the status screen against one case. The rows that must be empty are checked as well as the
// filled ones, so a stray line fails the test even when every expected line is right.
TEST_P(ShipStatus, ShowsTheShipAndItsLeaseInWhiteOnCyan) {
    const InspectionCase& inspection = GetParam();
    Terminal terminal(prepared_game(inspection.options));
    ASSERT_TRUE(await_menu(terminal));
    // Capital here, while later tests send a small "i", so both forms of the command get used.
    terminal.send("I");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));

    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Ship Status]", kBoldOnCyan));
    EXPECT_TRUE(shows_text(terminal, 0, 0, "┌", kOnCyan));
    EXPECT_TRUE(shows_text(terminal, 21, 79, "┘", kOnCyan));
    for (const Line& line : inspection.lines) {
        EXPECT_TRUE(shows_text(terminal, line.row, line.col, line.text, kOnCyan));
        // Lines start in different columns so that their colons align: "Hull Damage" is 11
        // characters from column 13 and "Cargo Capacity" 14 from column 10, and both put the colon
        // in column 24. A changed label needs its starting column moved to match.
        EXPECT_EQ(terminal.cell(line.row, 24).text, ":") << line.text;
    }
    // 78 spaces fill the row between the frame's sides in columns 0 and 79. Row 13 is left out
    // because it depends on the damage and is checked next.
    for (const int empty_row : {8, 9, 12}) {
        EXPECT_TRUE(shows_text(terminal, empty_row, 1, std::string(78, ' '), kOnCyan));
    }
    if (inspection.damage_line != nullptr) {
        EXPECT_TRUE(shows_text(terminal, 13, 5, inspection.damage_line, kBoldOnCyan));
    } else {
        EXPECT_TRUE(shows_text(terminal, 13, 1, std::string(78, ' '), kOnCyan));
    }
    EXPECT_TRUE(shows_text(terminal, 20, 25, "Press the any key", kReverseOnCyan));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account:"));  // the status bar stays below

    terminal.send("q");  // any key returns to the port, even the menu's quit
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The baseline for a ship with the first engine package, hence 200 tons, and an untouched two-year
// lease. Cases that differ in one line derive from it through new_ship_with, so a change here
// reaches them too.
const std::vector<Line> kNewShip = {
    {2, 10, "Cargo Capacity: 200 tons"},           {3, 11, "Capacity Used: 0 tons"},
    {4, 14, "Cargo Bays: 0 in use, 20 available"}, {5, 13, "Hull Damage: 0%"},
    {6, 10, "Total Distance: 0.000 ly"},           {7, 10, "Engine Package: 50XFTL"},
    {10, 13, "Crew Salary: 500,000 cr./yr."},      {11, 4, "Lease time remaining: 2.000 years"},
};

// Copies the baseline and swaps in the line that has the same row. The row is the only key: a line
// for a row the baseline lacks is dropped silently, not added, and the case would then expect an
// unchanged ship.
std::vector<Line> new_ship_with(const Line& changed) {
    std::vector<Line> lines = kNewShip;
    for (Line& line : lines) {
        if (line.row == changed.row) line = changed;
    }
    return lines;
}

// In WellTravelled, 6 + 35 tons give 41 used, 20 - 2 bays leave 18, and 2.000 - 0.5 years leave
// 1.500 of the lease. Engine 6 counts from zero, so it is the seventh package, with 600 tons. The
// delay is the damage divided by 100: 37% gives 0.370 years per light-year. ByName supplies the
// test names, which GoogleTest requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Ships, ShipStatus,
    testing::Values(
        InspectionCase{"StartOfAGame", {}, kNewShip, nullptr},
        InspectionCase{"OnePercentDamage",
                       {"--damage", "1"},
                       new_ship_with({5, 13, "Hull Damage: 1%"}),
                       "Current damage will result in 0.010 years extra per light-year of travel"},
        InspectionCase{"Wrecked",
                       {"--damage", "100"},
                       new_ship_with({5, 13, "Hull Damage: 100%"}),
                       "Current damage will result in 1.000 years extra per light-year of travel"},
        // Every figure follows the ship: two bays of 6 and 35 tons aboard, the fastest
        // engine, a long way flown, a raised salary and half a year of the lease gone.
        InspectionCase{"WellTravelled",
                       {"--engine", "6", "--bay", "0:0:6:1000:100:4", "--bay", "7:2:35:1000:100:1",
                        "--distance", "123.456", "--salary", "1234567", "--lease-time", "0.5",
                        "--damage", "37"},
                       {
                           {2, 10, "Cargo Capacity: 600 tons"},
                           {3, 11, "Capacity Used: 41 tons"},
                           {4, 14, "Cargo Bays: 2 in use, 18 available"},
                           {5, 13, "Hull Damage: 37%"},
                           {6, 10, "Total Distance: 123.456 ly"},
                           {7, 10, "Engine Package: Infinidrive"},
                           {10, 13, "Crew Salary: 1,234,567 cr./yr."},
                           {11, 4, "Lease time remaining: 1.500 years"},
                       },
                       "Current damage will result in 0.370 years extra per light-year of travel"}),
    ByName{});

// ---------------------------------------------------------------------------------------------
// Shipyard

struct Package {
    const char* name;
    // These are the texts exactly as the list shows them, units and thousands separators included,
    // not values to calculate with.
    const char* speed;
    const char* tonnage;
    const char* price;
};

// The order matters. An entry's index is the number given to --engine, its key in the shipyard is
// the index plus one, and its row on the screen is the index plus six. Einsteinium Drive Mk. II,
// for example, has index 3, key 4 and row 9.
const Package kPackages[] = {
    {"50XFTL", "50c", "200", "500,000 cr."},
    {"67XFTL", "67c", "210", "1,500,000 cr."},
    {"Einsteinium Drive Mk. I", "100c", "220", "3,750,000 cr."},
    {"Einsteinium Drive Mk. II", "190c", "250", "65,000,000 cr."},
    {"Terradrive Mk. I", "200c", "300", "100,000,000 cr."},
    {"Terradrive Mk. II", "222c", "400", "275,000,000 cr."},
    {"Infinidrive", "333c", "600", "500,000,000 cr."},
};

// The trailing space counts: the prompt is 30 characters long and starts in column 17, which puts
// the cursor, and later the echoed key, in column 47.
constexpr std::string_view kUpgradePrompt = "Which upgrade would you like: ";

// Needs the port menu on the screen already. The result is returned rather than asserted here so
// that the calling test can stop itself with ASSERT_TRUE; an ASSERT inside a helper would only
// leave the helper.
testing::AssertionResult open_shipyard(Terminal& terminal) {
    terminal.send("U");
    return await_prompt(terminal, 17, 17, kUpgradePrompt);
}

// The parameter is the zero-based index of the fitted engine in kPackages.
class ShipyardList : public testing::TestWithParam<int> {};

TEST_P(ShipyardList, ListsThePackagesWithTheFittedOneInGreen) {
    const int fitted = GetParam();
    Terminal terminal(prepared_game({"--engine", std::to_string(fitted)}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_shipyard(terminal));

    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Sol Shipyards]", kPlain));
    EXPECT_TRUE(shows_text(terminal, 2, 20, "Select your upgrade below:", kBold));
    EXPECT_TRUE(shows_text(terminal, 4, 4, "No.", kBold));
    EXPECT_TRUE(shows_text(terminal, 4, 8, "Description", kBold));
    EXPECT_TRUE(shows_text(terminal, 4, 35, "Speed", kBold));
    EXPECT_TRUE(shows_text(terminal, 4, 42, "Tonnage", kBold));
    EXPECT_TRUE(shows_text(terminal, 4, 50, "Price", kBold));
    EXPECT_TRUE(shows_text(terminal, 5, 1, repeated("─", 78), kBold));
    // All seven rows are compared, each with its own expected look, so the test fails if a second
    // row is green as well as if the fitted one is not.
    for (int i = 0; i < 7; ++i) {
        const Package& package = kPackages[i];
        SCOPED_TRACE(package.name);
        const int row = 6 + i;
        const Look& look = i == fitted ? kGreenTitle : kPlain;
        EXPECT_TRUE(shows_text(terminal, row, 4, std::to_string(i + 1) + ".", look));
        EXPECT_TRUE(shows_text(terminal, row, 8, package.name, look));
        EXPECT_TRUE(shows_text(terminal, row, 35, package.speed, look));
        EXPECT_TRUE(shows_text(terminal, row, 42, package.tonnage, look));
        EXPECT_TRUE(shows_text(terminal, row, 50, package.price, look));
    }
    EXPECT_TRUE(shows_text(terminal, 17, 17, kUpgradePrompt, kPlain));
    EXPECT_EQ(terminal.cursor(), (Position{17, 47}));  // the key is read after the prompt

    terminal.send("0");  // no package: back to the port
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The first, a middle and the last package, so the highlight is tried at both ends of the list.
INSTANTIATE_TEST_SUITE_P(Fitted, ShipyardList, testing::Values(0, 3, 6));

struct PurchaseCase {
    const char* name;
    // Starting balance as an option value, in plain digits, whereas account_after is the status
    // bar text with separators.
    const char* credits;
    const char* key;
    const char* account_after;
    const char* capacity;
    const char* engine;
};
void PrintTo(const PurchaseCase& param, std::ostream* out) { *out << param.name; }

class EnginePurchase : public testing::TestWithParam<PurchaseCase> {};

// Buys one package and follows the effects through three places: the status bar under the pop-up,
// the port menu, and the ship status screen with the new capacity and engine.
TEST_P(EnginePurchase, FitsThePackageAndTakesItsPriceAndTime) {
    const PurchaseCase& purchase = GetParam();
    // The game clock starts at 0.5 while the lease clock stays at its start, so the two cannot be
    // confused. Fitting takes 0.04 years: the time becomes 0.540 and the lease falls from 2.000 to
    // 1.960.
    Terminal terminal(prepared_game({"--credits", purchase.credits, "--game-time", "0.5"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_shipyard(terminal));
    terminal.send(purchase.key);

    // The status bar is redrawn before the pop-up: the screen as it stands when the pop-up has
    // just been drawn already shows the price paid and the time taken.
    constexpr std::string_view kUpgraded = "Your ship has been upgraded";
    ASSERT_TRUE(terminal.wait_for_text_at(11, 21, kUpgraded)) << terminal.dump();
    EXPECT_TRUE(shows_text(terminal, 11, 21, kUpgraded, kBoldOnCyan));
    EXPECT_TRUE(shows_text(terminal, 17, 47, purchase.key));  // the key was echoed
    EXPECT_TRUE(shows_text(terminal, 23, 1, purchase.account_after));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.540 yrs."));

    // No key is sent after the pop-up appears; it has to give way to the menu by itself.
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("i");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));
    EXPECT_TRUE(shows_text(terminal, 2, 10, std::string("Cargo Capacity: ") + purchase.capacity));
    EXPECT_TRUE(shows_text(terminal, 7, 10, std::string("Engine Package: ") + purchase.engine));
    EXPECT_TRUE(shows_text(terminal, 11, 4, "Lease time remaining: 1.960 years"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Package 2 costs 1,500,000, so 2,000,000 leaves 500,000, and 600,000,000 less 500,000,000 leaves
// 100,000,000. The space after "1 cr." is deliberate: the balance before was longer, and the space
// fails the check if part of the old text remains on the status bar.
INSTANTIATE_TEST_SUITE_P(
    Packages, EnginePurchase,
    testing::Values(PurchaseCase{"NextPackage", "2000000", "2", "Account: 500,000 cr.", "210 tons",
                                 "67XFTL"},
                    // One credit more than the price is enough, and leaves that credit.
                    PurchaseCase{"OneCreditOverThePrice", "1500001", "2", "Account: 1 cr. ",
                                 "210 tons", "67XFTL"},
                    // Packages may be skipped.
                    PurchaseCase{"StraightToTheFastest", "600000000", "7",
                                 "Account: 100,000,000 cr.", "600 tons", "Infinidrive"}),
    ByName{});

// The 0.04 years of fitting take the lease clock from 1.99 to 2.03, past the two years. The
// purchase leaves 4,000,000 - 1,500,000 = 2,500,000 credits, and renewing takes another 2,000,000,
// which gives the 500,000 checked at the end.
TEST(Shipyard, PurchaseThatUsesUpTheLeaseBringsUpTheLeaseScreen) {
    Terminal terminal(prepared_game({"--lease-time", "1.99", "--credits", "4000000"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_shipyard(terminal));
    terminal.send("2");
    // The order is part of the test: the purchase is confirmed first, and only then does the lease
    // screen come up.
    ASSERT_TRUE(terminal.wait_for_text_at(11, 21, "Your ship has been upgraded"))
        << terminal.dump();
    ASSERT_TRUE(await_prompt(terminal, 10, 20, "Renew your lease? (Y/N)"));
    EXPECT_TRUE(shows_text(terminal, 1, 25, "Your lease has expired", kBoldOnBlue));
    terminal.send("y");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 500,000 cr."));
    EXPECT_TRUE(quit_from_menu(terminal));
}

struct UpgradeRefusalCase {
    const char* name;
    // Zero-based package index, while key counts from one: engine "3" with key "2" asks for index
    // 1, a downgrade.
    const char* engine;
    const char* credits;
    const char* key;
    std::string_view message;
    const char* account;
};
void PrintTo(const UpgradeRefusalCase& param, std::ostream* out) { *out << param.name; }

class UpgradeRefused : public testing::TestWithParam<UpgradeRefusalCase> {};

// After the refusal, balance, time and fitted engine must all be as before. The engine is checked
// by opening the shipyard again and finding the same row in green.
TEST_P(UpgradeRefused, ShowsWhyAndChangesNothing) {
    const UpgradeRefusalCase& refusal = GetParam();
    Terminal terminal(prepared_game({"--engine", refusal.engine, "--credits", refusal.credits}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_shipyard(terminal));
    terminal.send(refusal.key);

    ASSERT_TRUE(terminal.wait_for_text_at(11, 21, refusal.message)) << terminal.dump();
    EXPECT_TRUE(shows_text(terminal, 11, 21, refusal.message, kRefusal));
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 23, 1, refusal.account));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.000 yrs."));
    // Looks through the output instead of at one screen position, so a confirmation drawn anywhere
    // else would be caught too.
    EXPECT_EQ(terminal.output().find("upgraded"), std::string::npos);

    // The same package is still fitted.
    ASSERT_TRUE(open_shipyard(terminal));
    const int fitted = std::stoi(refusal.engine);
    EXPECT_TRUE(shows_text(terminal, 6 + fitted, 8, kPackages[fitted].name, kGreenTitle));
    // Enter chooses no package, so the second visit ends without a purchase or a refusal.
    terminal.send(keys::kEnter);
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// ExactlyThePrice and OneCreditOverThePrice among the purchases mark the two sides of the limit:
// 1,500,000 credits are refused for a package of that price and 1,500,001 are accepted. The
// downgrade cases have credits to spare for the package they ask for, so only the order of the
// packages can explain the refusal.
INSTANTIATE_TEST_SUITE_P(
    Refusals, UpgradeRefused,
    testing::Values(UpgradeRefusalCase{"AlreadyFitted", "0", "2000000", "1",
                                       "Ship already has that package", "Account: 2,000,000 cr."},
                    UpgradeRefusalCase{"AlreadyFittedFastest", "6", "999999999", "7",
                                       "Ship already has that package", "Account: 999,999,999 cr."},
                    // Whatever the balance.
                    UpgradeRefusalCase{"Downgrade", "3", "999999999", "2",
                                       "You cannot downgrade packages", "Account: 999,999,999 cr."},
                    UpgradeRefusalCase{"DowngradeToTheFirst", "1", "999999999", "1",
                                       "You cannot downgrade packages", "Account: 999,999,999 cr."},
                    // A balance equal to the price is not enough.
                    UpgradeRefusalCase{"ExactlyThePrice", "0", "1500000", "2",
                                       "Insufficient credits", "Account: 1,500,000 cr."},
                    UpgradeRefusalCase{"FarShort", "0", "2000000", "7", "Insufficient credits",
                                       "Account: 2,000,000 cr."}),
    ByName{});

struct OtherKey {
    const char* name;
    // A view of several bytes, because a terminal sends keys such as the arrows as a sequence
    // rather than a single character.
    std::string_view bytes;
};
void PrintTo(const OtherKey& param, std::ostream* out) { *out << param.name; }

class ShipyardOtherKey : public testing::TestWithParam<OtherKey> {};

// A key that picks no package must lead straight back to the menu, with no message and with
// credits and time untouched. "Invalid command" is among the forbidden texts, so the key must not
// be answered as a mistaken command either.
TEST_P(ShipyardOtherKey, LeavesWithoutAWord) {
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_shipyard(terminal));
    terminal.send(GetParam().bytes);
    ASSERT_TRUE(await_menu(terminal));
    for (const char* message :
         {"Ship already has", "downgrade", "Insufficient", "upgraded", "Invalid command"}) {
        EXPECT_EQ(terminal.output().find(message), std::string::npos) << message;
    }
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.000 yrs."));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// "0" and "8" lie directly outside the valid keys 1 to 7, and "/" is the character before "0" in
// ASCII, where an off-by-one range check would show. "u" is the small form of the key that opened
// the shipyard.
INSTANTIATE_TEST_SUITE_P(Keys, ShipyardOtherKey,
                         testing::Values(OtherKey{"Zero", "0"}, OtherKey{"Eight", "8"},
                                         OtherKey{"Nine", "9"}, OtherKey{"Letter", "u"},
                                         OtherKey{"Slash", "/"}, OtherKey{"Enter", keys::kEnter},
                                         OtherKey{"ArrowDown", keys::kDown},
                                         OtherKey{"F1", keys::kF1}),
                         ByName{});

// ---------------------------------------------------------------------------------------------
// Drydock

constexpr std::string_view kRepairQuestion = "Repair Ship? (Y/N)";

// Call it from the port menu with a damaged ship. All callers set --damage above zero, since the
// menu's repair line is blank once the hull is whole.
testing::AssertionResult open_drydock(Terminal& terminal) {
    terminal.send("R");
    return await_prompt(terminal, 8, 30, kRepairQuestion);
}

TEST(Drydock, FramesTheOfferInACheckerboardOfWhiteOnRed) {
    Terminal terminal(prepared_game({"--damage", "10"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_drydock(terminal));

    // The sides, top and bottom are checkerboard; the corners are those of any frame.
    const std::string board = terminal.cell(0, 1).text;
    EXPECT_TRUE(board == "▒" || board == "░") << "frame drawn with '" << board << "'";
    // The top row adds up to 80 columns: a corner and 26 board characters fill 0 to 26, the
    // 13-character title 27 to 39, and 39 board characters with the other corner 40 to 79.
    EXPECT_TRUE(shows_text(terminal, 0, 0, "┌" + repeated(board, 26), kOnRed));
    EXPECT_TRUE(shows_text(terminal, 0, 27, " Sol Drydock ", kBold));
    EXPECT_TRUE(shows_text(terminal, 0, 40, repeated(board, 39) + "┐", kOnRed));
    EXPECT_TRUE(shows_text(terminal, 21, 0, "└" + repeated(board, 78) + "┘", kOnRed));
    for (int row = 1; row < 21; ++row) {
        EXPECT_TRUE(shows_text(terminal, row, 0, board, kOnRed)) << row;
        EXPECT_TRUE(shows_text(terminal, row, 79, board, kOnRed)) << row;
    }
    EXPECT_TRUE(shows_text(terminal, 2, 10,
                           "Scans show your ship has sustained 10% damage to its hull", kPlain));
    // The cost is the balance times the damage divided by 40, here 2,000,000 x 10 / 40 = 500,000,
    // and the time is 0.03 years for each percent.
    EXPECT_TRUE(shows_text(terminal, 4, 10, "Repair cost: 500,000 cr.", kPlain));
    EXPECT_TRUE(shows_text(terminal, 5, 10, "Repair time: 0.300 years", kPlain));
    EXPECT_TRUE(shows_text(terminal, 8, 30, kRepairQuestion, kBold));
    EXPECT_TRUE(shows_text(terminal, 1, 1, std::string(78, ' '), kPlain));

    terminal.send("n");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

struct RepairCase {
    const char* name;
    const char* damage;
    const char* credits;
    const char* answer;
    // Without the " cr." that the test appends, whereas time includes its unit.
    const char* cost;
    const char* time;
    const char* account_after;
    const char* time_after;
    const char* lease_after;
};
void PrintTo(const RepairCase& param, std::ostream* out) { *out << param.name; }

class RepairAccepted : public testing::TestWithParam<RepairCase> {};

// Keys that are no answer come first: the drydock goes on waiting for one.
TEST_P(RepairAccepted, TakesTheCostAndTheTimeAndMendsTheHull) {
    // Accepts the offer and then checks the repair from every side: the quoted cost and time, the
    // status bar under the pop-up, the repair line gone from the menu, and the hull and lease on
    // the status screen.
    const RepairCase& repair = GetParam();
    // Both clocks start at 0.25, so a repair that set them instead of adding to them would show.
    // For 10% damage, 0.25 + 0.300 gives a time of 0.550 and leaves 1.450 of the two-year lease.
    Terminal terminal(prepared_game({"--damage", repair.damage, "--credits", repair.credits,
                                     "--game-time", "0.25", "--lease-time", "0.25"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_drydock(terminal));
    EXPECT_TRUE(shows_text(terminal, 4, 10, std::string("Repair cost: ") + repair.cost + " cr."));
    EXPECT_TRUE(shows_text(terminal, 5, 10, std::string("Repair time: ") + repair.time));

    // The literals are wrapped in std::string_view because a braced list in a range-for needs
    // elements of one type.
    for (const std::string_view key : {std::string_view("x"), keys::kEnter, keys::kUp, keys::kLeft,
                                       keys::kF1, std::string_view("1"), std::string_view(" ")}) {
        terminal.send(key);
    }
    terminal.send(repair.answer);

    constexpr std::string_view kRepaired = "Your ship has been repaired";
    ASSERT_TRUE(terminal.wait_for_text_at(11, 21, kRepaired)) << terminal.dump();
    EXPECT_TRUE(shows_text(terminal, 11, 21, kRepaired, kBoldOnCyan));
    EXPECT_TRUE(shows_text(terminal, 23, 1, repair.account_after));
    EXPECT_TRUE(shows_text(terminal, 23, 42, repair.time_after));

    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(blank(terminal, 12, 1, 78));  // nothing left to repair
    // The keys sent before the answer must be swallowed by the drydock, not complained about there
    // or passed on to the menu.
    EXPECT_EQ(terminal.output().find("Invalid command"), std::string::npos);
    terminal.send("i");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));
    EXPECT_TRUE(shows_text(terminal, 5, 13, "Hull Damage: 0% "));
    EXPECT_TRUE(shows_text(terminal, 11, 4, repair.lease_after));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The remaining figures follow the same sums: 40% of damage costs 2,000,000 x 40 / 40, the entire
// balance, and takes 40 x 0.03 = 1.200 years. With 7%, 1,234,567 - 216,049 leaves 1,018,518.
INSTANTIATE_TEST_SUITE_P(
    Repairs, RepairAccepted,
    testing::Values(RepairCase{"TenPercent", "10", "2000000", "y", "500,000", "0.300 years",
                               "Account: 1,500,000 cr.", "Time: 0.550 yrs.",
                               "Lease time remaining: 1.450 years"},
                    // At 40 % the repair costs the whole balance.
                    RepairCase{"FortyPercent", "40", "2000000", "Y", "2,000,000", "1.200 years",
                               "Account: 0 cr. ", "Time: 1.450 yrs.",
                               "Lease time remaining: 0.550 years"},
                    // The cost is truncated: 1,234,567 x 7 / 40 = 216,049.225.
                    RepairCase{"CostTruncated", "7", "1234567", "y", "216,049", "0.210 years",
                               "Account: 1,018,518 cr.", "Time: 0.460 yrs.",
                               "Lease time remaining: 1.540 years"},
                    // Nothing in the account: the repair is free but still takes its time.
                    RepairCase{"FreeWhenBroke", "1", "0", "Y", "0", "0.030 years",
                               "Account: 0 cr. ", "Time: 0.280 yrs.",
                               "Lease time remaining: 1.720 years"}),
    ByName{});

class RepairDeclined : public testing::TestWithParam<const char*> {};

// Declining must leave balance, time, lease and damage alone, and the drydock must still be on
// offer in the menu.
TEST_P(RepairDeclined, ChangesNothing) {
    Terminal terminal(prepared_game({"--damage", "10"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_drydock(terminal));
    terminal.send(keys::kDown);  // no answer
    terminal.send(GetParam());

    ASSERT_TRUE(await_menu(terminal));
    EXPECT_EQ(terminal.output().find("repaired"), std::string::npos);
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.000 yrs."));
    // The counterpart of the blank row 12 that RepairAccepted expects once the hull is mended.
    EXPECT_TRUE(shows_text(terminal, 12, 27, "R", kMenuLetter));  // still to be repaired
    terminal.send("i");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press the any key"));
    EXPECT_TRUE(shows_text(terminal, 5, 13, "Hull Damage: 10%"));
    EXPECT_TRUE(shows_text(terminal, 11, 4, "Lease time remaining: 2.000 years"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Q declines just as N does, in either case.
INSTANTIATE_TEST_SUITE_P(Answers, RepairDeclined, testing::Values("n", "N", "q", "Q"));

// A full repair of a wrecked hull costs two and a half times the balance, taking it below
// zero, and three years: longer than any lease.
struct WreckCase {
    const char* name;
    const char* credits;
    const char* cost;
    const char* account_after;
};
void PrintTo(const WreckCase& param, std::ostream* out) { *out << param.name; }

class WreckedHullRepair : public testing::TestWithParam<WreckCase> {};

// The cost may exceed the balance here, unlike an engine's price. The repair is carried out, the
// account goes negative, and the three years run out the lease, which leads to the lease screen
// instead of the menu.
TEST_P(WreckedHullRepair, TakesTheBalanceBelowZeroAndOutlastsTheLease) {
    const WreckCase& wreck = GetParam();
    Terminal terminal(prepared_game({"--damage", "100", "--credits", wreck.credits}));
    ASSERT_TRUE(await_menu(terminal));
    // The first command: two billion credits would win at the end of any other.
    ASSERT_TRUE(open_drydock(terminal));
    EXPECT_TRUE(
        shows_text(terminal, 2, 10, "Scans show your ship has sustained 100% damage to its hull"));
    EXPECT_TRUE(shows_text(terminal, 4, 10, std::string("Repair cost: ") + wreck.cost + " cr."));
    EXPECT_TRUE(shows_text(terminal, 5, 10, "Repair time: 3.000 years"));
    terminal.send("y");

    ASSERT_TRUE(terminal.wait_for_text_at(11, 21, "Your ship has been repaired"))
        << terminal.dump();
    EXPECT_TRUE(shows_text(terminal, 23, 1, std::string("Account: ") + wreck.account_after));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 3.000 yrs."));
    // A negative balance cannot renew the lease.
    ASSERT_TRUE(await_prompt(terminal, 10, 20, "Play Again? (Y/N)"));
    // The play-again question stands where the renewal question does in the shipyard's lease test,
    // so its wording is what tells the two outcomes apart.
    EXPECT_TRUE(shows_text(terminal, 1, 25, "Your lease has expired", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 8, 20, "You do not have enough in your account to renew.",
                           kBoldOnBlue));
    // Declining another game ends the program from this screen, so the test waits for the exit
    // status instead of quitting from the menu.
    terminal.send("n");
    EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
}

// 1,000,000 x 100 / 40 is 2,500,000, which leaves -1,500,000. Two billion would leave
// 2,000,000,000 - 5,000,000,000 = -3,000,000,000, below the smallest signed 32-bit number, so the
// balance must stop at -2,147,483,648 and not wrap round to a positive one. The cost itself is
// also beyond 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Balances, WreckedHullRepair,
    testing::Values(WreckCase{"OneMillion", "1000000", "2,500,000", "-1,500,000 cr."},
                    // The cost is shown in full; the balance stops at the lowest it can hold.
                    WreckCase{"TwoBillion", "2000000000", "5,000,000,000", "-2,147,483,648 cr."}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
