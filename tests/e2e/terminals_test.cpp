// The terminals players use (xterm, tmux, GNU screen, the Linux console, a plain VT100), at
// 80 x 25 and larger: in a larger terminal every screen is the 80 x 25 one, centred as one
// block, and nothing is drawn beside it.
#include <gtest/gtest.h>

#include <functional>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

struct Size {
    int cols;
    int rows;
};

struct TerminalCase {
    std::string name;
    const char* term;
    Size larger;
};

void PrintTo(const TerminalCase& test, std::ostream* out) {
    *out << test.term << " at " << test.larger.cols << " x " << test.larger.rows;
}

// A screen of the walk: the keys that lead to it, then how to tell that it stands whole on the
// 80 x 25 board (the game then waits for a key, or pauses over a notice or pop-up).
struct Step {
    const char* name;
    std::string keys;
    int row;
    int col;
    const char* text;
    bool pausing = false;
};

// Long enough to compare both screens while the notice and the pop-ups show, on a busy
// machine. Seed 1 offers Crystals for 40,000 credits as lot 3 at Sol.
const std::vector<std::string> kOptions{"--intro", "--notice-ms", "1500", "--popup-ms", "1500"};

const Step kMenu{"menu", "", 14, 28, "uit"};

const std::vector<Step> kWalk{
    {"introduction", "", 20, 25, "Press any key to continue..."},
    {"second page", " ", 20, 25, "Press any key to start"},
    {"menu", " ", 14, 28, "uit"},
    {"invalid-command notice", "x", 3, 27, "Invalid command", true},
    {"menu without the notice", "", 3, 27, "               "},
    {"refusal pop-up", "R", 11, 21, "Your ship doesn't need any repairs", true},
    {"menu without the pop-up", "", 12, 20, "                                    "},
    {"star map", "m", 20, 27, "Press any key"},
    {"menu after the map", " ", 14, 28, "uit"},
    {"lots on offer", "b", 17, 17, "Select lot to purchase by number: "},
    {"success pop-up", "3", 11, 21, "Thank you for your purchase!", true},
    {"manifest", "l", 20, 20, "Press any key"},
    {"menu after the manifest", " ", 14, 28, "uit"},
    {"destination prompt", "t", 17, 20, "Select target star system by number: "},
    {"Arrival Report", "2\r", 20, 20, "Press any key to enter Alpha Centauri"},
    {"menu at Alpha Centauri", " ", 0, 27, "[Welcome to Alpha Centauri]"},
};

// Waits until the step's screen stands on the board at (top, left) and the game waits (or
// pauses); the screen is then up to date.
bool reached(Terminal& terminal, const Step& step, int top, int left) {
    const bool ready = terminal.wait_until(
        [&] {
            return terminal.shows_at(top + step.row, left + step.col, step.text) &&
                   (step.pausing ? terminal.pausing() : terminal.reading_input());
        },
        kDefaultTimeout, milliseconds{2});
    terminal.catch_up();
    return ready;
}

LaunchOptions game_on(const char* term, Size size) {
    LaunchOptions options = prepared_game(kOptions);
    options.environment["TERM"] = term;
    options.cols = size.cols;
    options.rows = size.rows;
    return options;
}

class InTerminal : public testing::TestWithParam<TerminalCase> {};

TEST_P(InTerminal, LargerScreenIsTheBoardCentredAndNothingElse) {
    const TerminalCase& test = GetParam();
    const int top = (test.larger.rows - 25) / 2;
    const int left = (test.larger.cols - 80) / 2;
    // Both play the same game side by side, so that the pauses overlap.
    Terminal board(game_on(test.term, {80, 25}));
    Terminal larger(game_on(test.term, test.larger));

    for (const Step& step : kWalk) {
        SCOPED_TRACE(step.name);
        board.send(step.keys);
        larger.send(step.keys);
        ASSERT_TRUE(reached(board, step, 0, 0)) << board.dump();
        ASSERT_TRUE(reached(larger, step, top, left)) << larger.dump();
        // The 80 x 25 board is whole, its bottom right corner included.
        EXPECT_TRUE(board.shows_at(24, 79, "┘")) << board.dump();
        const BoardShot expected = board_shot(board);
        const std::string differences = board_differences(larger, expected, top, left);
        EXPECT_EQ(differences, "") << "80 x 25:\n" << board.dump() << "larger:\n" << larger.dump();
        EXPECT_EQ(marks_outside_board(larger, top, left), "");
        if (step.pausing) {
            // Wait for the menu to come back before the next keys, in both.
            ASSERT_TRUE(reached(board, kMenu, 0, 0)) << board.dump();
            ASSERT_TRUE(reached(larger, kMenu, top, left)) << larger.dump();
        }
    }
    for (Terminal* terminal : {&board, &larger}) EXPECT_TRUE(quit_from_menu(*terminal));
}

std::vector<TerminalCase> terminal_cases() {
    static const std::vector<std::pair<const char*, const char*>> kTerms{
        {"Xterm256color", "xterm-256color"},
        {"Tmux256color", "tmux-256color"},
        {"Screen256color", "screen-256color"},
        {"Screen", "screen"},
        {"Linux", "linux"},
        {"Vt100", "vt100"}};
    static const std::vector<std::pair<const char*, Size>> kSizes{{"100x30", {100, 30}},
                                                                  {"132x43", {132, 43}}};
    std::vector<TerminalCase> cases;
    for (const auto& [term_name, term] : kTerms) {
        for (const auto& [size_name, size] : kSizes) {
            cases.push_back({std::string(term_name) + "_" + size_name, term, size});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Terms, InTerminal, testing::ValuesIn(terminal_cases()), ByName{});

}  // namespace
}  // namespace quenthar::e2e
