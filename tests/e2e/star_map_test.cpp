// The map of starports from the port menu: the chart from where the ship lies.
#include <gtest/gtest.h>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// Opens the map from the port menu of a running game and compares what stands on the screen with
// fixed tables, text and look together. One suite begins at Sol, once for each letter case of the
// key, and checks the headings, the whole chart and the way back to the menu; the other begins
// elsewhere and samples three rows. Both hand their rows to one helper that knows the columns, so
// the tables hold bare text. Each test waits for the key prompt before it looks at the chart.
struct MapRow {
    const char* number;
    const char* name;
    const char* trade_class;
    const char* distance;
    const char* direction;
    const char* spectral_class;
};

// The chart from Sol, as every game begins.
const MapRow kChartFromSol[] = {
    {"1", "Lalande 21185", "NI,P", "7.885", "292", "M2V"},
    {"2", "Alpha Centauri", "NA,I", "4.364", "234", "G2V"},
    {"3", "Sirius", "A", "12.993", "49", "A1V"},
    {"4", "Barnards Star", "I,P", "6.100", "180", "M4V"},
    {"5", "Sol", "R", "0.000", "0", "G2V"},
    {"6", "Ross 154", "NI,NA", "9.104", "167", "M3.5V"},
    {"7", "Epsilon Eridani", "A,P", "10.753", "38", "K2V"},
    {"8", "Luyten 726-8", "NA", "8.000", "68", "M6V"},
    {"9", "Luyten 789-6", "A,NI,P", "10.301", "116", "M5V"},
    {"10", "Ross 248", "A,I", "10.299", "95", "M5.5V"},
    {"11", "Gliese 876", "R,I", "15.307", "291", "M3.5V"},
};

// All six fields are compared as printed text, so the number of decimals counts: 8.000 must not
// appear as 8.
void expect_row(const Terminal& terminal, int row, const MapRow& expected, const Look& look) {
    SCOPED_TRACE(expected.name);
    EXPECT_TRUE(shows_text(terminal, row, 2, expected.number, look));
    EXPECT_TRUE(shows_text(terminal, row, 8, expected.name, look));
    EXPECT_TRUE(shows_text(terminal, row, 27, expected.trade_class, look));
    EXPECT_TRUE(shows_text(terminal, row, 41, expected.distance, look));
    // The degree sign is added here, so the table holds the bare number. It also pins where the
    // number ends: an expected "0°" cannot match a direction of more digits.
    EXPECT_TRUE(shows_text(terminal, row, 52, std::string(expected.direction) + "°", look));
    EXPECT_TRUE(shows_text(terminal, row, 63, expected.spectral_class, look));
}

class StarMapKey : public testing::TestWithParam<const char*> {};

TEST_P(StarMapKey, ShowsTheChartFromSolUntilAKeyIsPressed) {
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));
    terminal.send(GetParam());
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));

    EXPECT_TRUE(shows_text(terminal, 20, 27, "Press any key", kReverse));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Starports]", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 2, "No.", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 8, "Name", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 27, "Trade Class", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 41, "Distance", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 52, "Direction", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 63, "Spectral Class", kBold));
    EXPECT_TRUE(shows_text(terminal, 3, 1, rule(78), kBold));

    constexpr int kSolRow = 8;
    // Port 0 stands on row 4 and port 10 on row 14. Sol has index 4, so its row is 4 + 4 = 8, the
    // one drawn in the green look. The bound must stay equal to the number of rows in the table.
    for (int port = 0; port < 11; ++port) {
        expect_row(terminal, 4 + port, kChartFromSol[port],
                   4 + port == kSolRow ? kGreenTitle : kPlain);
    }
    // On the ship's own row the gap between number and name keeps the plain background.
    EXPECT_TRUE(shows_text(terminal, kSolRow, 3, "     ", kPlain));

    terminal.send("x");  // any key, even one that is no command
    ASSERT_TRUE(await_menu(terminal));
    // The key was used up by the map's prompt; had it reached the menu, the notice would show.
    EXPECT_FALSE(terminal.shows("Invalid command"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(BothCases, StarMapKey, testing::Values("M", "m"));

TEST(StarMap, ChartsFromTheStarportWhereTheShipLies) {
    // From Barnards Star, Sol lies straight along the positive x axis.
    Terminal terminal(prepared_game({"--port", "3"}));
    ASSERT_TRUE(await_menu(terminal, "Barnards Star"));
    terminal.send("m");
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));
    // The option counts ports from 0 and the chart from 1, so port 3 is number 4, on row 4 + 3 =
    // 7. The green look moves there with the ship, and Sol's row turns plain.
    expect_row(terminal, 7, {"4", "Barnards Star", "I,P", "0.000", "0", "M4V"}, kGreenTitle);
    expect_row(terminal, 8, {"5", "Sol", "R", "6.100", "0", "G2V"}, kPlain);
    expect_row(terminal, 9, {"6", "Ross 154", "NI,NA", "3.446", "144", "M3.5V"}, kPlain);
}

}  // namespace
}  // namespace quenthar::e2e
