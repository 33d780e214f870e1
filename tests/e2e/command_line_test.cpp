// The shipped program's command line and standard streams: --help and --version answer
// without touching the terminal, a wrong command line ends with status 64 and two lines on
// standard error, and without a terminal to play on the game ends at once with status 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "game_screen.h"

// Checks the program from outside, by exit status and by the bytes on its output streams. Cases
// that need a real screen run it through Terminal. Cases with redirected streams go through
// run_with_streams, which forks the binary on a fresh pseudo-terminal, pipes and a temporary file,
// and returns a Finished. The parameterised suites take their arguments and expected text from
// tables next to them. Texts are compared in full, except for the help, which is_help searches for
// parts.
extern char** environ;

namespace quenthar::e2e {
namespace {

constexpr std::string_view kTryHelp = "Try 'quenthar --help'.";

// What a terminal shows of text the program wrote: the terminal turns each newline into
// carriage return and newline.
std::string as_terminal_gets_it(const std::string& text) {
    std::string shown;
    // Both arms build a std::string because the conditional needs one common type. "a\n" becomes
    // "a\r\n".
    for (char byte : text) shown += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    return shown;
}

// The help as it ought to read; its exact wording belongs to the program.
testing::AssertionResult is_help(const std::string& text) {
    for (std::string_view part : {"Usage: quenthar", "--plain", "-h, --help", "-V, --version",
                                  "Exit status", "64", "quenthar(6)"}) {
        if (text.find(part) == std::string::npos)
            return testing::AssertionFailure() << "no \"" << part << "\" in the help:\n" << text;
    }
    // back() needs a non-empty text. An empty one has already failed in the loop, at its first
    // part.
    if (text.back() != '\n') return testing::AssertionFailure() << "no newline at the end";
    return testing::AssertionSuccess();
}

// --- In a terminal: nothing but the answer's text reaches it ---

struct InformationCase {
    const char* name;
    std::vector<std::string> arguments;
    bool help;  // else the version
};

class InformationInATerminal : public testing::TestWithParam<InformationCase> {};

// The output is examined after the exit and catch_up(), so that late bytes are not missed by the
// checks that something is absent.
TEST_P(InformationInATerminal, PrintsItAndLeavesTheTerminalAlone) {
    std::vector<std::string> argv{QUENTHAR_BINARY};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    Terminal terminal{LaunchOptions(argv)};

    EXPECT_EQ(terminal.wait_for_exit(), 0);
    terminal.catch_up();
    const std::string& written = terminal.output();
    // One escape byte is enough to show that the program sent a control sequence, whichever it
    // was.
    EXPECT_EQ(written.find('\x1b'), std::string::npos) << "an escape sequence in: " << written;
    if (GetParam().help) {
        EXPECT_TRUE(is_help(written));
    } else {
        // Equality also rules out anything before or after the version line. The macro has to be a
        // string literal, since the newline is joined to it by literal concatenation.
        EXPECT_EQ(written, as_terminal_gets_it(QUENTHAR_VERSION_TEXT "\n"));
    }
    EXPECT_EQ(terminal.error_output(), "");
    EXPECT_FALSE(terminal.alternate_screen());
    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(stty_g(*after), stty_g(terminal.initial_settings()));
}

// With several information options the first one decides: "--help --version" gives the help, "-V
// -h" the version. A "--" after the option changes nothing.
INSTANTIATE_TEST_SUITE_P(Options, InformationInATerminal,
                         testing::Values(InformationCase{"LongHelp", {"--help"}, true},
                                         InformationCase{"ShortHelp", {"-h"}, true},
                                         InformationCase{
                                             "HelpBeforeVersion", {"--help", "--version"}, true},
                                         InformationCase{"HelpBeforeDashDash", {"-h", "--"}, true},
                                         InformationCase{"LongVersion", {"--version"}, false},
                                         InformationCase{"ShortVersion", {"-V"}, false},
                                         InformationCase{"VersionBeforeHelp", {"-V", "-h"}, false}),
                         ByName{});

struct WrongCase {
    const char* name;
    std::vector<std::string> arguments;
    // Compared as a whole with the first line on standard error; the second line is kTryHelp in
    // every case.
    const char* first_line;
};

class WrongCommandLine : public testing::TestWithParam<WrongCase> {};

TEST_P(WrongCommandLine, EndsWithStatus64AndTwoLinesAndNotAByteToTheTerminal) {
    std::vector<std::string> argv{QUENTHAR_BINARY};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    Terminal terminal{LaunchOptions(argv)};

    EXPECT_EQ(terminal.wait_for_exit(), 64);
    terminal.catch_up();
    EXPECT_EQ(terminal.output(), "");
    const std::vector<std::string> lines = terminal.error_lines();
    // Stops the test here on any other count, because the next two checks index the lines.
    ASSERT_EQ(lines.size(), 2u) << terminal.error_output();
    EXPECT_EQ(lines[0], GetParam().first_line);
    EXPECT_EQ(lines[1], kTryHelp);
    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(stty_g(*after), stty_g(terminal.initial_settings()));
}

// Just under the longest single argument Linux passes to a program (32 pages).
const std::string kVeryLong = "--" + std::string(100'000, 'x');

// A wrong argument wins over a valid option on either side of it, as in "--help --bogus" and
// "--bogus -V". After "--" even "--help" counts as an operand. Bytes that could act on a terminal
// or are not UTF-8 are expected as visible text, so the byte 0x1b comes back as the four
// characters \x1b. The 100,002-byte argument is expected cut short, ending in three dots.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongCommandLine,
    testing::Values(
        WrongCase{"UnknownLongOption", {"--bogus"}, "quenthar: unknown option '--bogus'"},
        WrongCase{"UnknownShortOption", {"-x"}, "quenthar: unknown option '-x'"},
        WrongCase{"Operand", {"foo"}, "quenthar: unexpected argument 'foo'"},
        WrongCase{"EmptyArgument", {""}, "quenthar: unexpected argument ''"},
        WrongCase{"OperandAfterDashDash", {"--", "foo"}, "quenthar: unexpected argument 'foo'"},
        WrongCase{"HelpAfterDashDash", {"--", "--help"}, "quenthar: unexpected argument '--help'"},
        WrongCase{"HelpThenUnknown", {"--help", "--bogus"}, "quenthar: unknown option '--bogus'"},
        WrongCase{"UnknownThenVersion", {"--bogus", "-V"}, "quenthar: unknown option '--bogus'"},
        WrongCase{"NotUtf8", {"\xff\xfe\x80"}, "quenthar: unexpected argument '\\xff\\xfe\\x80'"},
        WrongCase{"EscapeSequence",
                  {"--\x1b]0;pwned\x07"},
                  "quenthar: unknown option '--\\x1b]0;pwned\\x07'"},
        WrongCase{"VeryLong",
                  {kVeryLong},
                  "quenthar: unknown option '--xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"}),
    ByName{});

// A "--" with nothing after it is a valid command line, so the first prompt has to appear.
TEST(DashDashAlone, StartsTheGame) {
    Terminal terminal{LaunchOptions({QUENTHAR_BINARY, "--"})};
    EXPECT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
    EXPECT_EQ(terminal.error_output(), "");
}

// --- Standard input or output redirected: no terminal to play on ---

enum class Stream { kTerminal, kFile, kPipe, kNull, kFull };

struct Finished {
    // Stays -1 when run_with_streams gives up before the fork. No exit status can equal it, so
    // such a run cannot pass for a real result.
    int status = -1;
    std::string output;    // what standard output received (a file or a pipe)
    std::string errors;    // standard error
    std::string terminal;  // what the terminal (input or output) received
};

// Reads until end of file or an error. On a blocking pipe that means until every write end is
// closed; on the non-blocking terminal master it means until nothing more is waiting.
std::string read_everything(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            // A signal interrupted the read before any data came, so it is tried again and not
            // taken for the end.
            continue;
        } else {
            return text;
        }
    }
}

// Picks the descriptor for one standard stream. It is called in the child, so the devices opened
// here belong to the child alone. kFull is opened for writing whichever way `output` says, so it
// makes sense as an output.
int open_for(Stream stream, bool output, int terminal_fd, int pipe_end, int file_fd) {
    switch (stream) {
        case Stream::kTerminal:
            return terminal_fd;
        case Stream::kFile:
            return file_fd;
        case Stream::kPipe:
            return pipe_end;
        case Stream::kNull:
            return open("/dev/null", output ? O_WRONLY : O_RDONLY);
        case Stream::kFull:
            return open("/dev/full", O_WRONLY);
    }
    return -1;
}

// Runs the shipped program with the given standard input and output, TERM=xterm-256color
// (a terminal whose title the game would set), and standard error to a pipe; waits for it to
// end, killing it after the harness's usual time-out.
Finished run_with_streams(const std::vector<std::string>& arguments, Stream input, Stream output) {
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
    // The parent keeps the slave end open, so the master would never report an end. Without
    // O_NONBLOCK the last read in read_everything would wait forever.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    int output_pipe[2];
    int error_pipe[2];
    int input_pipe[2];
    if (pipe(output_pipe) != 0 || pipe(error_pipe) != 0 || pipe(input_pipe) != 0) return {};
    char file_name[] = "/tmp/quenthar-stdout-XXXXXX";
    const int file_fd = mkstemp(file_name);
    // Closed before the fork so that neither process holds a write end; a read from this pipe then
    // finds end of file at once.
    close(input_pipe[1]);  // an empty input that has ended

    std::vector<std::string> argv_text{QUENTHAR_BINARY};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in argv_text, which must stay unchanged until execv. The
    // null pointer added next ends the list, as execv requires.
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Puts the child in a session of its own, cut off from the controlling terminal of the
        // test run.
        setsid();
        dup2(open_for(input, false, slave, input_pipe[0], file_fd), STDIN_FILENO);
        dup2(open_for(output, true, slave, output_pipe[1], file_fd), STDOUT_FILENO);
        dup2(error_pipe[1], STDERR_FILENO);
        setenv("TERM", "xterm-256color", 1);
        // Curses prefers these variables to the terminal's real size, so inherited values could
        // override the 25 by 80 set above.
        for (const char* name : {"LINES", "COLUMNS"}) unsetenv(name);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips the exit handlers and buffered output copied from
        // the test process, and no test expects status 127.
        _exit(127);
    }
    // The parent's copies of the write ends have to go, or read_everything would never see the
    // pipes end.
    close(output_pipe[1]);
    close(error_pipe[1]);
    close(input_pipe[0]);

    Finished finished;
    // A pidfd becomes readable when the process ends, which lets poll wait with a time limit;
    // waitpid has none.
    const int exit_fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    pollfd exited{exit_fd, POLLIN, 0};
    // Any result but 1 means that the end was not seen, so the child is killed and waitpid below
    // can return. The pipes are read after this wait, so the program's output has to fit in their
    // buffers.
    if (poll(&exited, 1, static_cast<int>(kDefaultTimeout.count())) != 1) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit with 64 gives 64; a kill after the time-out gives 128 + 9 = 137.
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    finished.output = output == Stream::kFile ? std::string() : read_everything(output_pipe[0]);
    if (output == Stream::kFile) {
        // The child wrote through a duplicate of this descriptor and shares its offset, which now
        // stands after the last byte written. Without the rewind the read would find nothing.
        lseek(file_fd, 0, SEEK_SET);
        finished.output = read_everything(file_fd);
    }
    finished.errors = read_everything(error_pipe[0]);
    // Read while the slave is still open here; the descriptors are closed afterwards.
    finished.terminal = read_everything(master);
    for (int fd : {exit_fd, master, slave, output_pipe[0], error_pipe[0], file_fd}) close(fd);
    unlink(file_name);
    return finished;
}

struct NoTerminalCase {
    const char* name;
    Stream input;
    Stream output;
    // The middle of the expected message; the test adds the program's name before it and the
    // closing clause after it.
    const char* says;
};

class NoTerminal : public testing::TestWithParam<NoTerminalCase> {};

TEST_P(NoTerminal, EndsWithStatusOneWithoutWritingAByte) {
    const Finished finished = run_with_streams({}, GetParam().input, GetParam().output);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(finished.output, "");
    // Not even the window title reaches a terminal that is there.
    EXPECT_EQ(finished.terminal, "");
    EXPECT_EQ(lines_of(finished.errors),
              std::vector<std::string>{std::string("quenthar: ") + GetParam().says +
                                       "; the game plays in a terminal"});
}

// When neither stream is a terminal, a single line names both, not one line for each.
INSTANTIATE_TEST_SUITE_P(
    Streams, NoTerminal,
    testing::Values(NoTerminalCase{"OutputToFile", Stream::kTerminal, Stream::kFile,
                                   "standard output is not a terminal"},
                    NoTerminalCase{"OutputToPipe", Stream::kTerminal, Stream::kPipe,
                                   "standard output is not a terminal"},
                    NoTerminalCase{"InputFromNull", Stream::kNull, Stream::kTerminal,
                                   "standard input is not a terminal"},
                    NoTerminalCase{"InputFromPipe", Stream::kPipe, Stream::kTerminal,
                                   "standard input is not a terminal"},
                    NoTerminalCase{"Neither", Stream::kNull, Stream::kFile,
                                   "standard input and standard output are not terminals"}),
    ByName{});

TEST(HelpToAPipe, IsTheSameHelp) {
    const Finished finished = run_with_streams({"--help"}, Stream::kNull, Stream::kPipe);
    EXPECT_EQ(finished.status, 0);
    EXPECT_TRUE(is_help(finished.output));
    EXPECT_EQ(finished.output.find('\x1b'), std::string::npos);
    EXPECT_EQ(finished.errors, "");
}

// The newline is compared as it is, since no terminal stands between to turn it into carriage
// return and newline.
TEST(VersionToAFile, IsOneLine) {
    const Finished finished = run_with_streams({"-V"}, Stream::kNull, Stream::kFile);
    EXPECT_EQ(finished.status, 0);
    EXPECT_EQ(finished.output, QUENTHAR_VERSION_TEXT "\n");
    EXPECT_EQ(finished.errors, "");
}

// Neither stream is a terminal here, yet 64 is expected and not 1: the command line is judged
// before the streams.
TEST(WrongCommandLineWithoutTerminal, IsStillAUsageError) {
    const Finished finished = run_with_streams({"foo"}, Stream::kNull, Stream::kPipe);
    EXPECT_EQ(finished.status, 64);
    EXPECT_EQ(finished.output, "");
    // The parentheses around the vector keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(
        lines_of(finished.errors),
        (std::vector<std::string>{"quenthar: unexpected argument 'foo'", std::string(kTryHelp)}));
}

// Every write to /dev/full fails with ENOSPC, so help that could not be delivered must not end
// with status 0.
TEST(HelpToAFullDevice, FailsAndSaysSo) {
    const Finished finished = run_with_streams({"--help"}, Stream::kNull, Stream::kFull);
    EXPECT_EQ(finished.status, 1);
    EXPECT_EQ(lines_of(finished.errors),
              std::vector<std::string>{std::string("quenthar: cannot write to standard output: ") +
                                       std::strerror(ENOSPC)});
}

}  // namespace
}  // namespace quenthar::e2e
