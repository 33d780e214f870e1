// A resize at every kind of prompt: it is no key press, keys typed while the terminal is too
// small are dropped, and at 80 x 25 or more the screen comes back exactly as it was, typed text
// and cursor included, down to 1 x 1 and back.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kRequest = "Please enlarge the terminal to 80 x 25";

// The game's 80 x 25 cells and its cursor, as the player sees them.
struct Snapshot {
    std::vector<Cell> cells;
    Position cursor;
    bool cursor_visible;
};

Snapshot snapshot(const Terminal& terminal) {
    Snapshot shot{{}, terminal.cursor(), terminal.cursor_visible()};
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) shot.cells.push_back(terminal.cell(row, col));
    }
    return shot;
}

bool same_cell(const Cell& a, const Cell& b) {
    return a.text == b.text && a.bold == b.bold && a.underline == b.underline &&
           a.blink == b.blink && a.reverse == b.reverse && a.foreground == b.foreground &&
           a.background == b.background;
}

// Where the screen differs from `shot`: empty when it shows the same.
std::string differences(const Terminal& terminal, const Snapshot& shot) {
    std::ostringstream found;
    int listed = 0;
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const Cell& was = shot.cells[static_cast<std::size_t>(row * 80 + col)];
            const Cell now = terminal.cell(row, col);
            if (same_cell(was, now)) continue;
            // A few cells tell what went wrong; the dump shows the rest.
            if (listed++ < 5) {
                found << "(" << row << ", " << col << ") was '" << was.text << "' "
                      << (was.bold ? "bold " : "") << (was.reverse ? "reverse " : "")
                      << was.foreground.describe() << " on " << was.background.describe()
                      << ", now '" << now.text << "' " << (now.bold ? "bold " : "")
                      << (now.reverse ? "reverse " : "") << now.foreground.describe() << " on "
                      << now.background.describe() << "\n";
            }
        }
    }
    if (terminal.cursor_visible() != shot.cursor_visible ||
        (shot.cursor_visible && terminal.cursor() != shot.cursor)) {
        found << "cursor was at (" << shot.cursor.row << ", " << shot.cursor.col << ")"
              << (shot.cursor_visible ? "" : " hidden") << ", now at (" << terminal.cursor().row
              << ", " << terminal.cursor().col << ")"
              << (terminal.cursor_visible() ? "" : " hidden") << "\n";
    }
    return found.str();
}

// Resizes and waits until the game has drawn again for the new size (curses repaints the whole
// screen after a resize: what the emulator kept from the old size does not count) and `drawn`
// holds, with the game waiting for a key.
bool resize_and_await(Terminal& terminal, int rows, int cols, const std::function<bool()>& drawn) {
    terminal.catch_up();
    const std::size_t before = terminal.bytes_received();
    terminal.resize(rows, cols);
    const bool ready = terminal.wait_until(
        [&] { return terminal.bytes_received() > before && drawn() && terminal.reading_input(); },
        kDefaultTimeout, milliseconds{2});
    terminal.catch_up();
    return ready && drawn();
}

// Resizes to 80 x 25 or more: the screen is the one from before any resize.
testing::AssertionResult back_whole(Terminal& terminal, int rows, int cols, const Snapshot& shot) {
    if (resize_and_await(terminal, rows, cols,
                         [&] { return differences(terminal, shot).empty(); })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "at " << cols << " x " << rows << ":\n"
                                       << differences(terminal, shot) << terminal.dump();
}

// Resizes below 80 x 25: the request to enlarge the terminal, as much of it as fits, is the
// only thing on the screen.
testing::AssertionResult asks_for_room(Terminal& terminal, int rows, int cols) {
    const std::string request(kRequest.substr(0, static_cast<std::size_t>(cols)));
    auto only_the_request = [&] {
        if (!terminal.shows_at(0, 0, request)) return false;
        for (int row = 0; row < rows; ++row) {
            const int first = row == 0 ? static_cast<int>(request.size()) : 0;
            if (terminal.text(row, first, cols - first) != std::string(cols - first, ' ')) {
                return false;
            }
        }
        return true;
    };
    if (resize_and_await(terminal, rows, cols, only_the_request)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "at " << cols << " x " << rows << " not just \"" << request << "\"\n"
           << terminal.dump();
}

class ResizeAtPrompt : public testing::TestWithParam<WaitingPlace> {};

TEST_P(ResizeAtPrompt, IsNoKeyAndTheScreenComesBackWhole) {
    const WaitingPlace& place = GetParam();
    Terminal terminal(prepared_game(place.options));
    ASSERT_TRUE(reach(terminal, place));
    const Snapshot before = snapshot(terminal);

    // Larger: the game goes on waiting, its screen in the top left corner and nothing beside.
    ASSERT_TRUE(back_whole(terminal, 30, 100, before));
    for (int row = 0; row < 30; ++row) EXPECT_TRUE(blank(terminal, row, 80, 99));
    for (int row = 25; row < 30; ++row) EXPECT_TRUE(blank(terminal, row, 0, 79));
    // Too small, down to a single cell: a key that the prompt would act on is dropped. Each
    // key is followed by a resize to another size that is too small, so that whichever of the
    // two the game takes first, it reads the key while the terminal is too small.
    ASSERT_TRUE(asks_for_room(terminal, 20, 70));
    terminal.send(place.acting);
    ASSERT_TRUE(asks_for_room(terminal, 1, 1));
    terminal.send(place.acting);
    ASSERT_TRUE(asks_for_room(terminal, 24, 80));
    terminal.send(place.acting);
    ASSERT_TRUE(asks_for_room(terminal, 25, 79));
    ASSERT_TRUE(back_whole(terminal, 25, 80, before));

    EXPECT_TRUE(terminal.running());
    EXPECT_EQ(terminal.output().find("Invalid command"), std::string::npos);
    EXPECT_EQ(terminal.error_output(), "");
    // The same key at full size does act: what was dropped above would have shown.
    terminal.send(place.acting);
    EXPECT_TRUE(terminal.wait_until([&] {
        return !terminal.running() || !differences(terminal, before).empty();
    })) << "the key \""
        << place.acting << "\" changed nothing\n"
        << terminal.dump();
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, ResizeAtPrompt, testing::ValuesIn(kWaitingPlaces), ByName{});

}  // namespace
}  // namespace quenthar::e2e
