// What reaches the terminal: a turn at the menu sends only the cells that change, never a
// cleared and repainted screen, also once a resize has been handled; a pop-up and a trip
// through the Arrival Report clear nothing either. Counted in bytes, the same on every run.
#include <gtest/gtest.h>

#include <functional>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// The clear-screen sequence of xterm-256color, the tests' terminal.
constexpr std::string_view kClearScreen = "\x1b[2J";

// A turn sends at most this share of a whole menu screen: today it is a few percent.
constexpr std::size_t kMostOfAWholeScreen = 10;

// The menu at Sol, its board's top left corner at (top, left), drawn whole and waiting.
bool menu_waiting(Terminal& terminal, int top, int left) {
    return terminal.shows_at(top, left + 27, "[Welcome to Sol]") &&
           terminal.shows_at(top + 14, left + 28, "uit") &&
           terminal.text(top + 3, left + 27, 15) == std::string(15, ' ') &&
           terminal.reading_input();
}

// Sends `keys` and returns every byte the game writes until each of `stages` has held in turn,
// the last with the game waiting for a key.
std::string bytes_for(Terminal& terminal, std::string_view keys,
                      const std::vector<std::function<bool()>>& stages) {
    terminal.catch_up();
    const std::size_t before = terminal.bytes_received();
    terminal.send(keys);
    for (const auto& stage : stages) {
        EXPECT_TRUE(terminal.wait_until(stage, kDefaultTimeout, milliseconds{2}))
            << terminal.dump();
    }
    terminal.catch_up();
    return terminal.output().substr(before);
}

std::string invalid_key_turn(Terminal& terminal, int top, int left) {
    return bytes_for(terminal, "x",
                     {[&] { return terminal.shows_at(top + 3, left + 27, "Invalid command"); },
                      [&] { return menu_waiting(terminal, top, left); }});
}

testing::AssertionResult clears_nothing(std::string_view bytes) {
    const std::size_t at = bytes.find(kClearScreen);
    if (at == std::string_view::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the screen is cleared at byte " << at << " of " << bytes.size();
}

class BytesSent : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(terminal.wait_until([&] { return menu_waiting(terminal, 0, 0); },
                                        kDefaultTimeout, milliseconds{2}))
            << terminal.dump();
        terminal.catch_up();
        whole_screen = terminal.bytes_received();  // the first menu, drawn from nothing
    }

    Terminal terminal{prepared_game()};
    std::size_t whole_screen = 0;
};

TEST_F(BytesSent, TurnAfterAnInvalidKeySendsWhatChanged) {
    const std::string turn = invalid_key_turn(terminal, 0, 0);
    EXPECT_TRUE(clears_nothing(turn));
    EXPECT_LE(turn.size() * kMostOfAWholeScreen, whole_screen)
        << turn.size() << " bytes for a turn, " << whole_screen << " for the whole menu";
}

// Each resize repaints the screen once; the turns after it do not.
TEST_F(BytesSent, TurnAfterAResizeSendsWhatChanged) {
    struct Size {
        int rows;
        int cols;
    };
    for (const Size size : {Size{30, 100}, Size{25, 80}}) {
        SCOPED_TRACE(std::to_string(size.cols) + " x " + std::to_string(size.rows));
        const int top = (size.rows - 25) / 2;
        const int left = (size.cols - 80) / 2;
        terminal.catch_up();
        const std::size_t before = terminal.bytes_received();
        terminal.resize(size.rows, size.cols);
        ASSERT_TRUE(terminal.wait_until(
            [&] { return terminal.bytes_received() > before && menu_waiting(terminal, top, left); },
            kDefaultTimeout, milliseconds{2}))
            << terminal.dump();
        for (int turn_number = 0; turn_number < 2; ++turn_number) {
            const std::string turn = invalid_key_turn(terminal, top, left);
            EXPECT_TRUE(clears_nothing(turn));
            EXPECT_LE(turn.size() * kMostOfAWholeScreen, whole_screen)
                << turn.size() << " bytes for a turn, " << whole_screen << " for the whole menu";
        }
    }
}

TEST_F(BytesSent, PopUpAndBackClearNothing) {
    const std::string bytes = bytes_for(
        terminal, "r",
        {[&] { return terminal.shows_at(11, 21, "Your ship doesn't need any repairs"); },
         [&] { return terminal.cell(11, 21).text == " " && menu_waiting(terminal, 0, 0); }});
    EXPECT_TRUE(clears_nothing(bytes));
}

TEST_F(BytesSent, TripThroughTheArrivalReportClearsNothing) {
    std::string bytes =
        bytes_for(terminal, "t", {[&] {
                      return terminal.shows_at(17, 20, "Select target star system by number: ") &&
                             terminal.reading_input();
                  }});
    bytes +=
        bytes_for(terminal, "2\r", {[&] {
                      return terminal.shows_at(20, 20, "Press any key to enter Alpha Centauri") &&
                             terminal.reading_input();
                  }});
    bytes += bytes_for(terminal, " ", {[&] {
                           return terminal.shows_at(0, 27, "[Welcome to Alpha Centauri]") &&
                                  terminal.shows_at(14, 28, "uit") && terminal.reading_input();
                       }});
    EXPECT_TRUE(clears_nothing(bytes));
}

}  // namespace
}  // namespace quenthar::e2e
