// The terminal harness itself, on small shell programs whose output is known byte for byte.
#include <gtest/gtest.h>
#include <signal.h>

#include "terminal.h"

namespace quenthar::e2e {
namespace {

// Runs short `/bin/sh` scripts in a Terminal and checks what the emulator, the captured streams
// and the process status report against results that can be worked out by hand. shell() turns a
// script into LaunchOptions, which a test may still adjust before it constructs the Terminal,
// since construction starts the child. Some tests wait for exit and then inspect the final screen.
// Others first wait for an intermediate state, so that the input, signal, resize or hangup they
// cause next reaches a script that is ready for it.
LaunchOptions shell(const std::string& script) { return LaunchOptions({"/bin/sh", "-c", script}); }

// Escape sequences count rows and columns from one, the harness from zero: `2;5` puts A at (1, 4),
// and B to E follow in columns 5 to 8.
TEST(Harness, ReadsTextAttributesAndColoursOfCells) {
    // Bold yellow on black, then reverse white on red, then blinking default, then bright blue.
    Terminal terminal(shell(
        R"(printf '\033[2;5H\033[1;33;40mAB\033[0m\033[7;37;41mC\033[0m\033[5mD\033[0m\033[94mE')"));
    ASSERT_EQ(terminal.wait_for_exit(), 0);

    EXPECT_EQ(terminal.text(1, 4, 5), "ABCDE");
    const Cell bold_yellow = terminal.cell(1, 5);
    EXPECT_TRUE(bold_yellow.bold);
    EXPECT_FALSE(bold_yellow.reverse);
    EXPECT_EQ(bold_yellow.foreground, Colour::palette(kYellow));
    EXPECT_EQ(bold_yellow.background, Colour::palette(kBlack));
    const Cell reverse = terminal.cell(1, 6);
    EXPECT_TRUE(reverse.reverse);
    EXPECT_FALSE(reverse.bold);
    EXPECT_EQ(reverse.foreground, Colour::palette(kWhite));
    EXPECT_EQ(reverse.background, Colour::palette(kRed));
    const Cell blinking = terminal.cell(1, 7);
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.foreground, Colour::terminal_default());
    EXPECT_EQ(blinking.background, Colour::terminal_default());
    // SGR 94 selects a bright colour directly: 8 + 4 gives palette entry 12, not entry 4 with the
    // bold flag.
    EXPECT_EQ(terminal.cell(1, 8).foreground, Colour::palette(8 + kBlue));
    EXPECT_EQ(terminal.find("CDE"), (Position{1, 6}));
}

TEST(Harness, CountsColumnsNotBytesAcrossLineDrawing) {
    // DEC line drawing turns "lqk" into three box characters of three bytes each in UTF-8.
    Terminal terminal(shell(R"(printf '\033(0lqk\033(Bok')"));
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(terminal.text(0, 0, 3), "┌─┐");
    // The box characters take nine bytes but only three columns, so a search that returned byte
    // offsets would give 9 here.
    EXPECT_EQ(terminal.find("ok"), (Position{0, 3}));
    EXPECT_TRUE(terminal.shows_at(0, 2, "┐ok"));
}

// Curses repeats a character with REP (CSI n b) where the terminal offers it.
struct RepeatCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of
    // letters, digits or underscores.
    const char* name;
    // Pasted between single quotes as printf's format, so it can't contain a single quote, and a
    // literal percent sign would have to be doubled.
    const char* output;
    // Expected rows from the top, each padded with blanks to the full ten columns; rows beyond
    // this list are not checked.
    std::vector<std::string> rows;
};

class HarnessRepeat : public testing::TestWithParam<RepeatCase> {};

TEST_P(HarnessRepeat, PlacesTheCopiesAndWhatFollowsAsAnXtermWould) {
    LaunchOptions options = shell(std::string("printf '") + GetParam().output + "'");
    options.rows = 3;
    options.cols = 10;
    Terminal terminal(options);
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    for (std::size_t row = 0; row < GetParam().rows.size(); ++row) {
        EXPECT_EQ(terminal.row_text(static_cast<int>(row)), GetParam().rows[row]);
    }
}

// The count is the number of extra copies. `ab` plus 7 copies fills nine columns and leaves the
// tenth for c; with 8 copies the row is full and c wraps to the next one. In the line-drawing case
// the corner takes column ten, so `!` wraps. A missing count means one copy, hence `xyyz`.
INSTANTIATE_TEST_SUITE_P(
    Cases, HarnessRepeat,
    testing::Values(RepeatCase{"ShortOfTheMargin", R"(ab\033[7bc)", {"abbbbbbbbc", "          "}},
                    RepeatCase{"UpToTheMargin", R"(ab\033[8bc)", {"abbbbbbbbb", "c         "}},
                    RepeatCase{
                        "LineDrawing", R"(\033(0lq\033[7bk\033(B!)", {"┌────────┐", "!         "}},
                    RepeatCase{"WithoutCount", R"(xy\033[bz)", {"xyyz      ", "          "}}),
    [](const testing::TestParamInfo<RepeatCase>& test) { return test.param.name; });

TEST(Harness, StopsAtTheFirstScreenThatMeetsTheCondition) {
    // Both screens arrive in one write; the first must still be seen, and stay until the next
    // wait brings the screen up to date.
    Terminal terminal(shell(R"(printf 'first\033[H\033[2Jsecond')"));
    ASSERT_TRUE(terminal.wait_for_text("first")) << terminal.dump();
    // The wait ended before the erase sequence was fed to the emulator, and no wait has run since.
    EXPECT_FALSE(terminal.shows("second"));
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_TRUE(terminal.shows("second"));
    EXPECT_FALSE(terminal.shows("first"));
}

TEST(Harness, ReportsExitStatusAndErrorLinesApart) {
    Terminal terminal(shell("echo on screen; echo first >&2; echo second >&2; exit 3"));
    EXPECT_EQ(terminal.wait_for_exit(), 3);
    EXPECT_EQ(terminal.error_lines(), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(terminal.shows_at(0, 0, "on screen"));
    // Standard error is captured apart from the terminal, so its text must not turn up on the
    // screen.
    EXPECT_FALSE(terminal.shows("first"));
    EXPECT_EQ(terminal.bytes_received(), terminal.output().size());
    EXPECT_NE(terminal.output().find("on screen"), std::string::npos);
}

TEST(Harness, ReportsDeathBySignal) {
    // `$$` is the shell's own process ID, so the child the harness started is the one that dies.
    Terminal terminal(shell("kill -TERM $$"));
    EXPECT_EQ(terminal.wait_for_exit(), 128 + 15);
}

TEST(Harness, SendsKeysToAProgramWaitingForThem) {
    Terminal terminal(shell("stty -echo; read line; echo \"got [$line]\""));
    // The shell reaches its read only after stty has finished, so echo is already off when the
    // keys arrive.
    ASSERT_TRUE(terminal.wait_for_reading_input());
    terminal.send("hello");
    // Enter sends a carriage return; the terminal's usual input translation makes it the newline
    // that completes the line for `read`.
    terminal.send(keys::kEnter);
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_TRUE(terminal.shows("got [hello]")) << terminal.dump();
}

TEST(Harness, ResizeReachesTheProgram) {
    // The trap ends the background sleep too, so that nothing keeps the terminal open.
    Terminal terminal(shell("trap 'stty size; kill $!; exit 0' WINCH; stty size; sleep 30 & wait"));
    // The trap is set before the first `stty size`, so seeing this text proves that a resize will
    // be caught. The sleep runs in the background because a trapped signal interrupts `wait` at
    // once, whereas a foreground command would delay the trap until it ended.
    ASSERT_TRUE(terminal.wait_for_text("25 80")) << terminal.dump();
    terminal.resize(20, 70);
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_TRUE(terminal.shows("20 70")) << terminal.dump();
    EXPECT_EQ(terminal.rows(), 20);
    EXPECT_EQ(terminal.cols(), 70);
}

TEST(Harness, TracksTheAlternateScreenAndTheCursor) {
    Terminal terminal(shell(R"(printf '\033[?1049h\033[?25l\033[5;9Hx'; read line)"));
    ASSERT_TRUE(terminal.wait_for_text("x"));
    EXPECT_TRUE(terminal.alternate_screen());
    EXPECT_FALSE(terminal.cursor_visible());
    // `5;9` is (4, 8) counted from zero, and printing x moves the cursor one column on.
    EXPECT_EQ(terminal.cursor(), (Position{4, 9}));
}

// xterm shows a very visible cursor with "?12;25h": blinking and visible in one sequence.
TEST(Harness, SetsEveryModeOfOneSequence) {
    Terminal terminal(shell(R"(printf '\033[?25l\033[?12;25hx'; read line)"));
    ASSERT_TRUE(terminal.wait_for_text("x"));
    // Visibility is the second mode in the list, so handling only the first would leave the cursor
    // hidden by the earlier `?25l`.
    EXPECT_TRUE(terminal.cursor_visible());
}

TEST(Harness, AWaitThatIsNotMetGivesUp) {
    Terminal terminal(shell("echo ready; read line"));
    ASSERT_TRUE(terminal.wait_for_text("ready"));
    EXPECT_FALSE(terminal.wait_for_text("never shown", milliseconds{100}));
    EXPECT_TRUE(terminal.running());
    EXPECT_FALSE(terminal.wait_for_exit(milliseconds{100}).has_value());
}

TEST(Harness, SetsTheChosenEnvironment) {
    // `${NAME-unset}` prints "unset" only when the variable is absent; one that was set but empty
    // would show as `[]`.
    LaunchOptions options = shell("echo \"[$TERM] [${LANG-}] [${LC_ALL-unset}] [${LINES-unset}]\"");
    options.environment["LANG"] = "C";
    Terminal terminal(options);
    ASSERT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_TRUE(terminal.shows("[xterm-256color] [C] [unset] [unset]")) << terminal.dump();
}

TEST(Harness, HangingUpSendsSighupToAProgramOnItsControllingTerminal) {
    Terminal terminal(shell("read line"));
    ASSERT_TRUE(terminal.wait_for_reading_input());
    terminal.hang_up();
    EXPECT_EQ(terminal.wait_for_exit(), 128 + SIGHUP);
}

TEST(Harness, WithoutAControllingTerminalAHangupIsTheEndOfInput) {
    // The result goes to standard error because the terminal is gone by then. `read` returns 1 at
    // end of input, and the successful echo makes the script's own exit code 0.
    LaunchOptions options = shell("read line; echo \"read ended $?\" >&2");
    options.controlling_terminal = false;
    Terminal terminal(options);
    ASSERT_TRUE(terminal.wait_for_reading_input());
    terminal.hang_up();
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(terminal.error_lines(), std::vector<std::string>{"read ended 1"});
}

TEST(Harness, ReadsTheTerminalModesAsFoundAndAsSet) {
    Terminal terminal(shell("stty raw -echo; echo set; read line"));
    // The text is printed after stty returns, so the new modes are in force once it shows.
    ASSERT_TRUE(terminal.wait_for_text("set"));
    EXPECT_EQ(terminal.initial_settings().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
    const std::optional<termios> now = terminal.settings();
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->c_lflag & (ICANON | ECHO), 0u);
    terminal.hang_up();
    EXPECT_FALSE(terminal.settings().has_value());
}

TEST(Harness, CountsTheCpuTimeOfTheProgram) {
    Terminal terminal(shell("while :; do :; done"));
    // The loop prints nothing, so no output would cause the condition to be tried again; the 10 ms
    // recheck does that.
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.cpu_time() >= milliseconds{50}; },
                                    kDefaultTimeout, milliseconds{10}));
    const auto while_running = terminal.cpu_time();
    terminal.send_signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(), 128 + SIGTERM);
    // The running figure is rounded down to clock ticks and the final one is exact, so the total
    // can't fall below it.
    EXPECT_GE(terminal.cpu_time(), while_running);
}

}  // namespace
}  // namespace quenthar::e2e
