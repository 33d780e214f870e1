// quenthar --plain in a pseudo-terminal: every screen as lines of text, in reading order, with
// nothing but text, line ends and the echo of typing written to the terminal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kSayAgain = "\x0c";  // Ctrl+L

LaunchOptions plain_shipped_game() { return LaunchOptions({QUENTHAR_BINARY, "--plain"}); }

LaunchOptions plain_prepared_game(std::vector<std::string> options = {}) {
    options.insert(options.begin(), "--plain");
    return prepared_game(options);
}

// What the plain form wrote that a reader would not take as text: an escape sequence (cursor
// movement, clearing, colour, the alternate screen), a shift to line drawing, a frame
// character, or a control character other than a line end, a tab or the erase echo's
// backspace. Empty when there is none.
std::string not_plain(const std::string& output) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(output[i]);
        const bool allowed_control = byte == '\n' || byte == '\r' || byte == '\t' || byte == '\b';
        if (byte < 0x20 && !allowed_control) {
            return "control byte " + std::to_string(byte) + " at " + std::to_string(i);
        }
        if (byte == 0x7f) return "DEL at " + std::to_string(i);
        // U+2500..U+259F (box drawing, blocks) are E2 94 80 .. E2 96 9F in UTF-8.
        if (byte == 0xe2 && i + 1 < output.size()) {
            const unsigned char next = static_cast<unsigned char>(output[i + 1]);
            if (next >= 0x94 && next <= 0x96) return "a frame character at " + std::to_string(i);
        }
    }
    return {};
}

// The output as a reader's terminal keeps it: lines without their ends, the erase echo applied.
std::vector<std::string> plain_lines(const std::string& output) {
    std::vector<std::string> lines{""};
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char byte = output[i];
        if (byte == '\r') continue;
        if (byte == '\n') {
            lines.emplace_back();
        } else if (output.compare(i, 3, "\b \b") == 0) {
            if (!lines.back().empty()) lines.back().pop_back();
            i += 2;
        } else {
            lines.back() += byte;
        }
    }
    return lines;
}

// The lines stand in the output in this order, each a whole line (others may come between).
testing::AssertionResult has_lines_in_order(const std::string& output,
                                            const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = plain_lines(output);
    std::size_t at = 0;
    for (const std::string& line : expected) {
        while (at < lines.size() && lines[at] != line) ++at;
        if (at == lines.size()) {
            std::string all;
            for (const std::string& seen : lines) all += "  | " + seen + "\n";
            return testing::AssertionFailure() << "no line \"" << line << "\" where expected in:\n"
                                               << all;
        }
        ++at;
    }
    return testing::AssertionSuccess();
}

std::size_t count_lines(const std::string& output, const std::string& line) {
    std::size_t count = 0;
    for (const std::string& seen : plain_lines(output)) count += seen == line ? 1 : 0;
    return count;
}

// Waits until `text` has been written after the first `from` bytes and the game waits for a
// key.
testing::AssertionResult await_plain(Terminal& terminal, std::string_view text,
                                     std::size_t from = 0) {
    const bool written =
        terminal.wait_until([&] { return terminal.output().find(text, from) != std::string::npos; },
                            kDefaultTimeout, milliseconds{20});
    if (!written) {
        return testing::AssertionFailure() << "\"" << text << "\" never written; wrote:\n"
                                           << terminal.output().substr(from);
    }
    if (!terminal.wait_for_reading_input()) {
        return testing::AssertionFailure() << "the game never waited for a key";
    }
    return testing::AssertionSuccess();
}

// Sends a key once the game waits for it, and waits for `text` in what follows.
testing::AssertionResult press(Terminal& terminal, std::string_view key, std::string_view text) {
    const std::size_t from = terminal.output().size();
    terminal.send(key);
    return await_plain(terminal, text, from);
}

const std::vector<std::string> kMenu{"Welcome to Sol",
                                     "Buy Cargo",
                                     "Sell Cargo",
                                     "List Ship Manifest",
                                     "Map of Starports",
                                     "Travel to Starport",
                                     "Inspect Ship",
                                     "Upgrade Ship",
                                     "Quit",
                                     "Account: 2,000,000 cr. Time: 0.000 yrs. Bays: 0 / 20"};

TEST(PlainText, PlaysFromTheIntroductionToTheStarMapInReadingOrder) {
    Terminal terminal(plain_shipped_game());
    ASSERT_TRUE(await_plain(terminal, "Press any key to continue..."));
    EXPECT_TRUE(has_lines_in_order(
        terminal.output(),
        {"Welcome to Quenthar",
         "You have just spent 2 million credits on a 2-year lease for a merchant",
         "starship. This leaves you with 2 million credits operating capital.",
         "carrying no cargo.", "credits so you can retire on your own personal planet.",
         "Press any key to continue..."}));
    ASSERT_TRUE(press(terminal, " ", "Press any key to start"));
    EXPECT_TRUE(has_lines_in_order(terminal.output(),
                                   {"Starport Trade Classification", "R: Rich", "P: Poor",
                                    "NA: Non-agricultural", "Press any key to start"}));
    ASSERT_TRUE(press(terminal, " ", "Bays: 0 / 20"));
    EXPECT_TRUE(has_lines_in_order(terminal.output(), kMenu));

    ASSERT_TRUE(press(terminal, "x", "Invalid command"));
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20", terminal.output().find("Invalid command")));
    EXPECT_EQ(count_lines(terminal.output(), "Invalid command"), 1u);

    ASSERT_TRUE(press(terminal, "m", "Press any key\r\n"));
    EXPECT_TRUE(has_lines_in_order(
        terminal.output(),
        {"Starports", "No. Name, Trade Class, Distance, Direction, Spectral Class",
         "1, Lalande 21185, NI,P, 7.885, 292°, M2V", "2, Alpha Centauri, NA,I, 4.364, 234°, G2V",
         "5, Sol, R, 0.000, 0°, G2V (current)", "11, Gliese 876, R,I, 15.307, 291°, M3.5V",
         "Account: 2,000,000 cr. Time: 0.000 yrs. Bays: 0 / 20", "Press any key"}));
    ASSERT_TRUE(press(terminal, "q", "Bays: 0 / 20"));
    ASSERT_TRUE(terminal.wait_until([&] { return terminal.reading_input(); }));
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(not_plain(terminal.output()), "");
    // The terminal's modes are given back as they were.
    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(stty_g(*after), stty_g(terminal.initial_settings()));
}

TEST(PlainText, SaysAnUnchangedMenuBrieflyAndInFullOnRequest) {
    Terminal terminal(plain_prepared_game());
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "i", "Press the any key"));
    const std::size_t back = terminal.output().size();
    ASSERT_TRUE(press(terminal, " ", "Bays: 0 / 20"));
    const std::string brief = terminal.output().substr(back);
    EXPECT_NE(brief.find("Welcome to Sol\r\n"), std::string::npos) << brief;
    EXPECT_EQ(brief.find("Buy Cargo"), std::string::npos) << brief;

    // Ctrl+L is the plain form's own: the game never sees it, so it is no invalid command.
    const std::size_t again = terminal.output().size();
    ASSERT_TRUE(press(terminal, kSayAgain, "Bays: 0 / 20"));
    const std::string full = terminal.output().substr(again);
    EXPECT_TRUE(has_lines_in_order(full, kMenu));
    EXPECT_EQ(full.find("Invalid command"), std::string::npos) << full;
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
}

TEST(PlainText, EchoesTypingAndBackspaceAtThePrompt) {
    Terminal terminal(plain_prepared_game());
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "t", "Select target star system by number: "));
    const std::size_t typing = terminal.output().size();
    ASSERT_TRUE(press(terminal, "1", "1"));
    ASSERT_TRUE(press(terminal, "2", "2"));
    ASSERT_TRUE(press(terminal, keys::kBackspace, "\b \b"));
    ASSERT_TRUE(press(terminal, keys::kBackspace, "\b \b"));
    ASSERT_TRUE(press(terminal, "2", "2"));
    ASSERT_TRUE(press(terminal, keys::kEnter, "Press any key to enter Alpha Centauri"));
    const std::string typed = terminal.output().substr(typing);
    EXPECT_EQ(typed.substr(0, 11), "12\b \b\b \b2\r\n") << typed;
    // The prompt is the last line, said once, and ends when Enter is pressed.
    EXPECT_TRUE(has_lines_in_order(terminal.output(), {"Select target star system by number: 2", "",
                                                       "Arrival Report - Alpha Centauri",
                                                       "Press any key to enter Alpha Centauri"}));
    EXPECT_EQ(count_lines(terminal.output(), "Select target star system by number: 2"), 1u);
    EXPECT_EQ(not_plain(terminal.output()), "");
}

TEST(PlainText, SaysWhatOnlyColourAndBlinkingShow) {
    Terminal terminal(plain_prepared_game({"--damage", "30", "--credits", "50000000"}));
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "u", "Which upgrade would you like: "));
    // The fitted package is the one row in green.
    const std::vector<std::string> lines = plain_lines(terminal.output());
    std::size_t current = 0;
    for (const std::string& line : lines) {
        if (line.ends_with("(current)")) {
            ++current;
            EXPECT_TRUE(line.starts_with("1. ")) << line;
        }
    }
    EXPECT_EQ(current, 1u) << terminal.output();
    ASSERT_TRUE(press(terminal, "x", "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "t", "number: "));
    ASSERT_TRUE(press(terminal, "2\r", "Press any key to enter"));
    EXPECT_NE(terminal.output().find("\nWarning: Docking sensors report damage to the hull\r\n"),
              std::string::npos)
        << terminal.output();
}

// A table's columns stay apart where the screen has them one blank apart: the headings over
// their columns, a price of eleven digits and its percent.
TEST(PlainText, KeepsTheColumnsOfATableApart) {
    Terminal terminal(plain_prepared_game({"--bay", "0:9:5:137500000:110:2"}));
    ASSERT_TRUE(await_plain(terminal, "Bays: 1 / 20"));
    ASSERT_TRUE(press(terminal, "l", "Press any key"));
    EXPECT_TRUE(has_lines_in_order(
        terminal.output(), {"Ship Manifest", "Bay, Description, Tons, Price, %, Purchased At",
                            "1. Planetary Matrix, 5, 137,500,000, 110, Sirius"}));
    ASSERT_TRUE(press(terminal, " ", "Bays: 1 / 20"));
    ASSERT_TRUE(press(terminal, "u", "Which upgrade would you like: "));
    EXPECT_TRUE(has_lines_in_order(
        terminal.output(),
        {"No. Description, Speed, Tonnage, Price", "1. 50XFTL, 50c, 200, 500,000 cr. (current)"}));
}

TEST(PlainText, PopUpsAreLinesOfTheirOwn) {
    Terminal terminal(plain_prepared_game());
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "r", "Bays: 0 / 20"));
    EXPECT_EQ(count_lines(terminal.output(), "Your ship doesn't need any repairs"), 1u)
        << terminal.output();
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
}

// As on the full screen, a key typed while a pop-up shows is no command.
TEST(PlainText, DropsKeysTypedDuringAPopUp) {
    Terminal terminal(plain_prepared_game({"--popup-ms", "400"}));
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "b", "Select lot to purchase by number: "));
    terminal.send("4");
    ASSERT_TRUE(terminal.wait_for_pausing());
    terminal.send("x");
    ASSERT_TRUE(await_plain(terminal, "Bays: 1 / 20"));
    EXPECT_EQ(count_lines(terminal.output(), "Invalid command"), 0u) << terminal.output();
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
}

// A cursor or function key is one key, as on the full screen, whichever way the player's
// terminal sends it: at the destination prompt it types nothing. Were its bytes read one by one,
// "[" and the rest would be typed and echoed.
struct OneKey {
    const char* name;
    const char* term;
    std::string_view bytes;
};

class PlainKey : public testing::TestWithParam<OneKey> {};

TEST_P(PlainKey, IsOneKey) {
    LaunchOptions options = plain_prepared_game();
    options.environment["TERM"] = GetParam().term;
    Terminal terminal(options);
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    ASSERT_TRUE(press(terminal, "t", "Select target star system by number: "));
    const std::size_t typing = terminal.output().size();
    terminal.send(GetParam().bytes);
    ASSERT_TRUE(terminal.wait_for_reading_input());
    ASSERT_TRUE(press(terminal, "1", "1"));
    ASSERT_TRUE(press(terminal, keys::kEnter, "Press any key to enter"));
    EXPECT_EQ(terminal.output().substr(typing, 3), "1\r\n") << terminal.output().substr(typing);
}

INSTANTIATE_TEST_SUITE_P(Keys, PlainKey,
                         testing::Values(OneKey{"UpInNormalMode", "xterm-256color", "\x1b[A"},
                                         OneKey{"UpInKeypadMode", "xterm-256color", "\x1bOA"},
                                         OneKey{"F5", "xterm-256color", "\x1b[15~"},
                                         OneKey{"LinuxConsoleF1", "linux", "\x1b[[A"},
                                         OneKey{"DumbTerminalUp", "dumb", "\x1b[A"}),
                         ByName{});

// A reader's terminal is any type and any size; the plain form plays in all of them.
struct AnyTerminal {
    const char* name;
    std::optional<std::string> term;
    int rows;
    int cols;
};

class PlainInAnyTerminal : public testing::TestWithParam<AnyTerminal> {};

TEST_P(PlainInAnyTerminal, Plays) {
    LaunchOptions options = plain_shipped_game();
    options.environment["TERM"] = GetParam().term;
    options.rows = GetParam().rows;
    options.cols = GetParam().cols;
    Terminal terminal(options);
    ASSERT_TRUE(await_plain(terminal, "Press any key to continue..."));
    terminal.resize(GetParam().rows + 1, GetParam().cols / 2);  // a resize changes nothing
    ASSERT_TRUE(press(terminal, " ", "Press any key to start"));
    ASSERT_TRUE(press(terminal, " ", "Bays: 0 / 20"));
    EXPECT_TRUE(has_lines_in_order(terminal.output(), kMenu));
    terminal.send("q");
    EXPECT_EQ(terminal.wait_for_exit(), 0);
    EXPECT_EQ(terminal.error_output(), "");
    EXPECT_EQ(not_plain(terminal.output()), "");
}

INSTANTIATE_TEST_SUITE_P(Terminals, PlainInAnyTerminal,
                         testing::Values(AnyTerminal{"Dumb", "dumb", 25, 80},
                                         AnyTerminal{"Unset", std::nullopt, 25, 80},
                                         AnyTerminal{"Unknown", "no-such-terminal-x9", 24, 80},
                                         AnyTerminal{"Tiny", "xterm-256color", 5, 20},
                                         AnyTerminal{"Wide", "xterm-256color", 50, 200}),
                         ByName{});

TEST(PlainText, GivesTheTerminalBackOnASignal) {
    Terminal terminal(plain_prepared_game());
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    terminal.send_signal(SIGTERM);
    EXPECT_EQ(terminal.wait_for_exit(), 128 + SIGTERM);
    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(stty_g(*after), stty_g(terminal.initial_settings()));
    EXPECT_EQ(not_plain(terminal.output()), "");
}

// A terminal that goes away (a window closed, a dropped connection) ends the game with status 2,
// as on the full screen.
TEST(PlainText, EndsWhenTheTerminalGoes) {
    LaunchOptions options = plain_prepared_game();
    options.controlling_terminal = false;  // it learns of the hangup from its reads alone
    Terminal terminal(options);
    ASSERT_TRUE(await_plain(terminal, "Bays: 0 / 20"));
    terminal.hang_up();
    EXPECT_EQ(terminal.wait_for_exit(), 2);
}

}  // namespace
}  // namespace quenthar::e2e
