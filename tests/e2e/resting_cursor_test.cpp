// Where the hidden cursor rests once a screen is drawn: at the board's last cell, below the
// status rows, so that a screen reader that reads a changed screen down to the cursor's row
// (Orca) reads all of it, status rows included; at a prompt where the player types, after what
// is typed. On every kind of screen, a pop-up and the notice included, at 80 x 25 and on a
// board centred in a larger terminal.
#include <gtest/gtest.h>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

struct Size {
    const char* name;
    int rows;
    int cols;
};

struct RestCase {
    std::string name;
    WaitingPlace place;
    Size size;
};

void PrintTo(const RestCase& test, std::ostream* out) { *out << test.name; }

// The places where the player types a digit or a line: the cursor stays there.
bool typed_there(const WaitingPlace& place) {
    const std::string name = place.name;
    return name == "BuyLotDigit" || name == "TravelDestinationLine" || name == "SellBayLine" ||
           name == "StrikeCounterOffer" || name == "ShipyardDigit";
}

// Screens the prompts' table has no place for.
const std::vector<WaitingPlace> kMorePlaces{
    {"ShipyardDigit", {}, {kMenu, {"U", 17, 17, "Which upgrade would you like: "}}, "", ""},
    {"ShipStatusAnyKey", {"--damage", "5"}, {kMenu, {"I", 20, 25, "Press the any key"}}, "", ""},
    {"ManifestSecondPage",
     {"--bay", "0:0:1:1:1:1",  "--bay", "1:0:1:1:1:1",  "--bay", "2:0:1:1:1:1",
      "--bay", "3:0:1:1:1:1",  "--bay", "4:0:1:1:1:1",  "--bay", "5:0:1:1:1:1",
      "--bay", "6:0:1:1:1:1",  "--bay", "7:0:1:1:1:1",  "--bay", "8:0:1:1:1:1",
      "--bay", "9:0:1:1:1:1",  "--bay", "10:0:1:1:1:1", "--bay", "11:0:1:1:1:1",
      "--bay", "12:0:1:1:1:1", "--bay", "13:0:1:1:1:1", "--bay", "14:0:1:1:1:1",
      "--bay", "15:0:1:1:1:1", "--bay", "16:0:1:1:1:1"},
     {kMenu, {"L", 20, 20, "Press any key for more"}, {" ", 20, 20, "Press any key  "}},
     "",
     ""},
    {"PlayAgainYesNo",
     {"--port", "0", "--credits", "2099999", "--lease-time", "1.998", "--lot", "0:4:10:100000:100"},
     {{"", 0, 27, "[Welcome to Lalande 21185]"},
      {"B", 17, 17, "Select lot to purchase by number: "},
      {"1", 10, 20, "Play Again? (Y/N)"}},
     "",
     ""},
};

// Walks the steps of `place` on a board at (top, left) and types its text.
testing::AssertionResult reach_on_board(Terminal& terminal, const WaitingPlace& place, int top,
                                        int left) {
    for (const PromptStep& step : place.steps) {
        terminal.send(step.keys);
        if (auto ready = await_prompt(terminal, top + step.row, left + step.col, step.prompt);
            !ready) {
            return ready;
        }
    }
    if (place.typed.empty()) return testing::AssertionSuccess();
    const PromptStep& last = place.steps.back();
    terminal.send(place.typed);
    return await_prompt(terminal, top + last.row, left + last.col, last.prompt + place.typed);
}

class RestingCursor : public testing::TestWithParam<RestCase> {};

TEST_P(RestingCursor, IsAtTheEndOfTheBoardExceptWhereThePlayerTypes) {
    const RestCase& test = GetParam();
    LaunchOptions options = prepared_game(test.place.options);
    options.rows = test.size.rows;
    options.cols = test.size.cols;
    Terminal terminal(options);
    const int top = (test.size.rows - 25) / 2;
    const int left = (test.size.cols - 80) / 2;
    ASSERT_TRUE(reach_on_board(terminal, test.place, top, left));
    if (typed_there(test.place)) {
        const PromptStep& prompt = test.place.steps.back();
        const int end =
            prompt.col + static_cast<int>(prompt.prompt.size() + test.place.typed.size());
        EXPECT_EQ(terminal.cursor(), (Position{top + prompt.row, left + end})) << terminal.dump();
        EXPECT_TRUE(terminal.cursor_visible());
        return;
    }
    EXPECT_EQ(terminal.cursor(), (Position{top + 24, left + 79})) << terminal.dump();
    EXPECT_FALSE(terminal.cursor_visible());
}

std::vector<RestCase> rest_cases() {
    static const std::vector<Size> kSizes{{"", 25, 80}, {"Centred", 31, 101}};
    std::vector<RestCase> cases;
    for (const Size& size : kSizes) {
        for (const auto* places : {&kWaitingPlaces, &kMorePlaces}) {
            for (const WaitingPlace& place : *places) {
                cases.push_back({std::string(place.name) + size.name, place, size});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, RestingCursor, testing::ValuesIn(rest_cases()), ByName{});

// A pop-up and the notice, while they show (their pause outlasts the test), and the screen
// after a resize that keeps the board.
struct TransientCase {
    std::string name;
    std::vector<std::string> options;
    std::string keys;
    int row;
    int col;
    std::string text;
    Size size;
};

void PrintTo(const TransientCase& test, std::ostream* out) { *out << test.name; }

class RestingCursorOverPopups : public testing::TestWithParam<TransientCase> {};

TEST_P(RestingCursorOverPopups, IsAtTheEndOfTheBoardWhileTheyShow) {
    const TransientCase& test = GetParam();
    LaunchOptions options = prepared_game(test.options);
    options.rows = test.size.rows;
    options.cols = test.size.cols;
    Terminal terminal(options);
    const int top = (test.size.rows - 25) / 2;
    const int left = (test.size.cols - 80) / 2;
    ASSERT_TRUE(await_prompt(terminal, top, left + 27, "[Welcome to Sol]"));
    terminal.send(test.keys);
    ASSERT_TRUE(terminal.wait_until(
        [&] {
            return terminal.shows_at(top + test.row, left + test.col, test.text) &&
                   terminal.pausing();
        },
        kDefaultTimeout, milliseconds{2}))
        << terminal.dump();
    terminal.catch_up();
    EXPECT_EQ(terminal.cursor(), (Position{top + 24, left + 79})) << terminal.dump();
}

// The longest pause the test driver takes: the pop-up or notice shows throughout the test.
const std::vector<std::string> kLongPauses{"--popup-ms", "60000", "--notice-ms", "60000"};

INSTANTIATE_TEST_SUITE_P(
    Transients, RestingCursorOverPopups,
    testing::Values(
        TransientCase{"Notice", kLongPauses, "x", 3, 27, "Invalid command", {"", 25, 80}},
        TransientCase{"NoticeCentred", kLongPauses, "x", 3, 27, "Invalid command", {"", 27, 90}},
        TransientCase{"Refusal",
                      kLongPauses,
                      "r",
                      11,
                      21,
                      "Your ship doesn't need any repairs",
                      {"", 25, 80}},
        TransientCase{"RefusalCentred",
                      kLongPauses,
                      "r",
                      11,
                      21,
                      "Your ship doesn't need any repairs",
                      {"", 30, 120}}),
    ByName{});

TEST(RestingCursorAfterAResize, RestsAtTheEndOfTheMovedBoard) {
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("M");
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));
    ASSERT_EQ(terminal.cursor(), (Position{24, 79}));
    terminal.catch_up();
    const std::size_t before = terminal.bytes_received();
    terminal.resize(29, 96);
    ASSERT_TRUE(terminal.wait_until(
        [&] {
            return terminal.bytes_received() > before &&
                   terminal.shows_at(2 + 20, 8 + 27, "Press any key") && terminal.reading_input();
        },
        kDefaultTimeout, milliseconds{2}))
        << terminal.dump();
    terminal.catch_up();
    EXPECT_EQ(terminal.cursor(), (Position{2 + 24, 8 + 79})) << terminal.dump();
}

}  // namespace
}  // namespace quenthar::e2e
