// Signals: ended from outside (SIGTERM, SIGINT, SIGHUP from another shell), the game leaves the
// terminal as it found it; the keys that would raise signals in a cooked terminal are keys.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

struct EndingSignal {
    const char* name;
    int number;
};

constexpr EndingSignal kEndingSignals[] = {
    {"Sigterm", SIGTERM}, {"Sigint", SIGINT}, {"Sighup", SIGHUP}};

const WaitingPlace& place_named(std::string_view name) {
    return *std::find_if(kWaitingPlaces.begin(), kWaitingPlaces.end(),
                         [&](const WaitingPlace& place) { return place.name == name; });
}

struct SignalCase {
    EndingSignal signal;
    const WaitingPlace* place;
};

void PrintTo(const SignalCase& test, std::ostream* out) {
    *out << test.signal.name << " at " << test.place->name;
}

std::string name_of(const testing::TestParamInfo<SignalCase>& test) {
    return std::string(test.param.signal.name) + "_" + test.param.place->name;
}

class SignalFromOutside : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalFromOutside, RestoresTheTerminalAndEndsWithItsNumber) {
    const SignalCase& test = GetParam();
    Terminal terminal(prepared_game(test.place->options));
    ASSERT_TRUE(reach(terminal, *test.place));
    const std::string before = stty_g(terminal.initial_settings());
    const std::optional<termios> playing = terminal.settings();
    ASSERT_TRUE(playing.has_value());
    // The game plays in raw mode without echo: the comparison below can tell.
    EXPECT_EQ(playing->c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_NE(stty_g(*playing), before);
    EXPECT_TRUE(terminal.alternate_screen());

    terminal.send_signal(test.signal.number);
    EXPECT_EQ(terminal.wait_for_exit(), 128 + test.signal.number);

    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(stty_g(*after), before);
    EXPECT_EQ(after->c_lflag & (ICANON | ECHO | ISIG), tcflag_t{ICANON | ECHO | ISIG});
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_EQ(terminal.error_output(), "");
}

std::vector<SignalCase> signal_cases() {
    std::vector<SignalCase> cases;
    for (const EndingSignal& signal : kEndingSignals) {
        // The full-screen introduction (white on blue), the menu (cursor hidden) and a line
        // prompt (echo on, cursor shown): what the game has changed differs at each.
        for (std::string_view place : {"Introduction", "Menu", "TravelDestinationLine"}) {
            cases.push_back({signal, &place_named(place)});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalFromOutside, testing::ValuesIn(signal_cases()), name_of);

// Ctrl-C, Ctrl-\ and Ctrl-Z are keys from the very first screen: each one is "any key" on the
// introduction. (At the menu Ctrl-C is an invalid command like any other key: see the port
// menu's tests.)
TEST(KeyboardSignalKeys, AreAnyKeyOnTheIntroduction) {
    Terminal terminal(prepared_game({"--intro"}));
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
    terminal.send("\x03");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to start"));
    terminal.send("\x1c");
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("\x1a");
    ASSERT_TRUE(terminal.wait_for_text_at(3, 27, "Invalid command")) << terminal.dump();
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Typed into a line they are no signals (the game is neither ended nor stopped) and no text:
// the line goes on with what is typed next.
TEST(KeyboardSignalKeys, AreIgnoredInATypedLine) {
    const WaitingPlace& travel = place_named("TravelDestinationLine");
    Terminal terminal(prepared_game(travel.options));
    ASSERT_TRUE(reach(terminal, travel));
    const PromptStep& prompt = travel.steps.back();
    const int after_typed =
        prompt.col + static_cast<int>(prompt.prompt.size() + travel.typed.size());

    terminal.send("\x03\x1c\x1a");
    terminal.send("1");
    ASSERT_TRUE(await_prompt(terminal, prompt.row, prompt.col, prompt.prompt + travel.typed + "1"));
    EXPECT_TRUE(blank(terminal, prompt.row, after_typed + 1, 78));
    EXPECT_TRUE(terminal.running());

    // Two characters is the longest answer: erase them and give none, back to the menu.
    terminal.send(std::string(keys::kBackspace) + std::string(keys::kBackspace));
    terminal.send(keys::kEnter);
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

}  // namespace
}  // namespace quenthar::e2e
