// The console title: where the terminal keeps a title stack (xterm and its family, tmux, GNU
// screen) the game saves the player's title before it sets its own and gives it back on every
// way out; elsewhere it writes no title at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
constexpr std::string_view kTitle = "\x1b]0;Quenthar\x07";

struct TermCase {
    const char* name;
    const char* term;
    bool has_title_stack;
};

struct Size {
    int cols;
    int rows;
};

// How the program ends, from its first screen.
struct ExitPath {
    const char* name;
    Size size;
    std::function<void(Terminal&)> end;
    int status;
};

struct TitleCase {
    TermCase term;
    const ExitPath* path;
};

void reach_menu(Terminal& terminal) {
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
    terminal.send(" ");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to start"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
}

void quit_at_menu(Terminal& terminal) {
    ASSERT_NO_FATAL_FAILURE(reach_menu(terminal));
    terminal.send("q");
}

std::function<void(Terminal&)> signal_at_introduction(int number) {
    return [number](Terminal& terminal) {
        ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
        terminal.send_signal(number);
    };
}

const ExitPath kExitPaths[] = {
    {"Quit", {80, 25}, quit_at_menu, 0},
    {"RefusedStart", {79, 25}, [](Terminal&) {}, 1},
    {"Sigterm", {80, 25}, signal_at_introduction(SIGTERM), 128 + SIGTERM},
    {"Sighup", {80, 25}, signal_at_introduction(SIGHUP), 128 + SIGHUP},
};

constexpr TermCase kTerms[] = {
    {"Xterm256color", "xterm-256color", true},
    {"Tmux256color", "tmux-256color", true},
    {"Screen", "screen", true},
    {"Screen256color", "screen-256color", true},
    {"Linux", "linux", false},
    {"Vt100", "vt100", false},
};

void PrintTo(const TitleCase& test, std::ostream* out) {
    *out << test.term.term << ", " << test.path->name;
}

std::string name_of(const testing::TestParamInfo<TitleCase>& test) {
    return std::string(test.param.term.name) + "_" + test.param.path->name;
}

std::size_t count(std::string_view text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

class ConsoleTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(ConsoleTitle, IsGivenBackWhereTheTerminalKeepsAStack) {
    const TitleCase& test = GetParam();
    LaunchOptions options = shipped_game();
    options.environment["TERM"] = test.term.term;
    options.cols = test.path->size.cols;
    options.rows = test.path->size.rows;
    Terminal terminal(options);
    ASSERT_NO_FATAL_FAILURE(test.path->end(terminal));
    EXPECT_EQ(terminal.wait_for_exit(), test.path->status) << terminal.dump();

    const std::string& output = terminal.output();
    if (!test.term.has_title_stack) {
        EXPECT_EQ(count(output, kPushTitle), 0u);
        EXPECT_EQ(count(output, kPopTitle), 0u);
        EXPECT_EQ(count(output, "\x1b]"), 0u) << "a title was set";
        return;
    }
    // The player's title is saved first of all, then the game's set; the saved one comes back
    // last of all, once.
    EXPECT_EQ(output.substr(0, kPushTitle.size() + kTitle.size()),
              std::string(kPushTitle) + std::string(kTitle));
    EXPECT_EQ(count(output, kPushTitle), 1u);
    EXPECT_EQ(count(output, kPopTitle), 1u);
    ASSERT_GE(output.size(), kPopTitle.size());
    EXPECT_EQ(output.substr(output.size() - kPopTitle.size()), kPopTitle);
}

std::vector<TitleCase> title_cases() {
    std::vector<TitleCase> cases;
    for (const TermCase& term : kTerms) {
        for (const ExitPath& path : kExitPaths) cases.push_back({term, &path});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryExit, ConsoleTitle, testing::ValuesIn(title_cases()), name_of);

// A signal at the first and the last moments of the program: held at a write by a terminal
// whose output is stopped (as by Ctrl-S), the game is ended from outside and then lets its
// output go. The title it pushed is given back, once, whatever it was doing.
class SignalAtTheEdges : public testing::Test {
protected:
    static LaunchOptions game() {
        LaunchOptions options = shipped_game();
        options.environment["TERM"] = "xterm-256color";
        return options;
    }

    // Ends the program stopped at a write with `signal_number` and lets its output go.
    static void end_while_writing(Terminal& terminal, int signal_number) {
        ASSERT_TRUE(terminal.wait_for_writing_output()) << terminal.dump();
        terminal.send_signal(signal_number);
        terminal.resume_output();
        EXPECT_EQ(terminal.wait_for_exit(), 128 + signal_number);
    }
};

// Stopped at the very first write, which pushes the title: the signal is handled once the
// push is whole, and gives the title back before anything else is drawn.
TEST_F(SignalAtTheEdges, WhileTheTitleIsPushed) {
    LaunchOptions options = game();
    options.output_stopped = true;
    Terminal terminal(options);
    ASSERT_NO_FATAL_FAILURE(end_while_writing(terminal, SIGTERM));
    EXPECT_EQ(terminal.output(),
              std::string(kPushTitle) + std::string(kTitle) + std::string(kPopTitle));
}

// Stopped as the player quits, at the first write of leaving curses mode: the title is still
// given back after the terminal's modes, and last of all.
TEST_F(SignalAtTheEdges, WhileCursesModeEnds) {
    Terminal terminal(game());
    ASSERT_NO_FATAL_FAILURE(reach_menu(terminal));
    terminal.stop_output();  // taken in before the Q that follows it
    terminal.send("q");
    ASSERT_NO_FATAL_FAILURE(end_while_writing(terminal, SIGHUP));

    const std::string& output = terminal.output();
    EXPECT_EQ(count(output, kPushTitle), 1u);
    EXPECT_EQ(count(output, kPopTitle), 1u);
    ASSERT_GE(output.size(), kPopTitle.size());
    EXPECT_EQ(output.substr(output.size() - kPopTitle.size()), kPopTitle);
    EXPECT_FALSE(terminal.alternate_screen());
    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(stty_g(*after), stty_g(terminal.initial_settings()));
}

}  // namespace
}  // namespace quenthar::e2e
