// A resize at every kind of prompt: it is no key press, keys typed while the terminal is too
// small are dropped, and at 80 x 25 or more the screen comes back exactly as it was (centred in
// a larger terminal), typed text and cursor included, down to 1 x 1 and back.
#include <gtest/gtest.h>

#include <functional>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kRequest = "Please enlarge the terminal to 80 x 25";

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

// Resizes to 80 x 25 or more: the board is the one from before any resize, centred, with
// nothing beside it.
testing::AssertionResult back_whole(Terminal& terminal, int rows, int cols, const BoardShot& shot) {
    const int top = (rows - 25) / 2;
    const int left = (cols - 80) / 2;
    if (resize_and_await(terminal, rows, cols, [&] {
            return board_differences(terminal, shot, top, left).empty() &&
                   marks_outside_board(terminal, top, left).empty();
        })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "at " << cols << " x " << rows << ":\n"
           << board_differences(terminal, shot, top, left)
           << marks_outside_board(terminal, top, left) << terminal.dump();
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
    const BoardShot before = board_shot(terminal);

    // Larger: the game goes on waiting, its screen centred and nothing beside it, also when
    // it grows again from there.
    ASSERT_TRUE(back_whole(terminal, 30, 100, before));
    ASSERT_TRUE(back_whole(terminal, 43, 132, before));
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
    ASSERT_TRUE(back_whole(terminal, 31, 101, before));
    ASSERT_TRUE(back_whole(terminal, 25, 80, before));

    EXPECT_TRUE(terminal.running());
    EXPECT_EQ(terminal.output().find("Invalid command"), std::string::npos);
    EXPECT_EQ(terminal.error_output(), "");
    // The same key at full size does act: what was dropped above would have shown.
    terminal.send(place.acting);
    EXPECT_TRUE(terminal.wait_until([&] {
        return !terminal.running() || !board_differences(terminal, before).empty();
    })) << "the key \""
        << place.acting << "\" changed nothing\n"
        << terminal.dump();
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, ResizeAtPrompt, testing::ValuesIn(kWaitingPlaces), ByName{});

}  // namespace
}  // namespace quenthar::e2e
