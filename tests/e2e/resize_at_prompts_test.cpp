// A resize at every kind of prompt: it is no key press, keys typed while the terminal is too
// small are dropped, and at 80 x 25 or more the screen comes back exactly as it was (centred in
// a larger terminal), typed text and cursor included, down to 1 x 1 and back. Pop-ups shown
// after such a resize stand at their place on the board.
#include <gtest/gtest.h>

#include <functional>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kRequest = "Please enlarge the terminal to 80 x 25";
// Where a pop-up's text starts on the board: inside its frame, at row 10, column 20.
constexpr int kPopupTextRow = 11;
constexpr int kPopupTextCol = 21;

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

struct Size {
    int cols;
    int rows;
};

// From the menu at `size` the terminal goes `narrow` (narrower than a pop-up, or a single
// cell) and back.
struct NarrowedCase {
    const char* name;
    Size size;
    Size narrow;
};

void PrintTo(const NarrowedCase& test, std::ostream* out) {
    *out << test.size.cols << " x " << test.size.rows << " -> " << test.narrow.cols << " x "
         << test.narrow.rows << " and back";
}

// Waits for the pop-up with `text` to stand whole wherever it is drawn, then checks that it
// has its own size at row 10, column 20 of the board at (top, left), and nothing is beside the
// board.
testing::AssertionResult popup_in_place(Terminal& terminal, std::string_view text, int top,
                                        int left) {
    const int width = static_cast<int>(text.size()) + 2;
    auto whole = [&] {
        const std::optional<Position> at = terminal.find(text);
        return at.has_value() && terminal.cell(at->row + 1, at->col + width - 2).text == "┘";
    };
    if (!terminal.wait_until(whole)) {
        return testing::AssertionFailure() << "no pop-up \"" << text << "\"\n" << terminal.dump();
    }
    const Position expected{top + kPopupTextRow, left + kPopupTextCol};
    const std::string frame = "┌" + rule(width - 2) + "┐";
    if (terminal.find(text) != expected ||
        !terminal.shows_at(top + kPopupTextRow - 1, left + kPopupTextCol - 1, frame) ||
        !terminal.shows_at(top + kPopupTextRow, left + kPopupTextCol + width - 2, "│") ||
        !marks_outside_board(terminal, top, left).empty()) {
        return testing::AssertionFailure()
               << "pop-up \"" << text << "\" not at (" << expected.row << ", " << expected.col
               << ") in its frame of " << width << " columns\n"
               << marks_outside_board(terminal, top, left) << terminal.dump();
    }
    return testing::AssertionSuccess();
}

class PopupAfterNarrowing : public testing::TestWithParam<NarrowedCase> {};

TEST_P(PopupAfterNarrowing, StandsAtItsPlaceOnTheBoard) {
    const NarrowedCase& test = GetParam();
    LaunchOptions options = prepared_game();
    options.cols = test.size.cols;
    options.rows = test.size.rows;
    Terminal terminal(options);
    const int top = (test.size.rows - 25) / 2;
    const int left = (test.size.cols - 80) / 2;
    ASSERT_TRUE(await_prompt(terminal, top, left + 27, "[Welcome to Sol]"));
    const BoardShot menu = board_shot(terminal, top, left);
    ASSERT_TRUE(asks_for_room(terminal, test.narrow.rows, test.narrow.cols));
    ASSERT_TRUE(back_whole(terminal, test.size.rows, test.size.cols, menu));

    // A refusal, then a success of another width; after each the menu comes back with nothing
    // left beside the board.
    terminal.send("r");
    EXPECT_TRUE(popup_in_place(terminal, "Your ship doesn't need any repairs", top, left));
    ASSERT_TRUE(terminal.wait_until(
        [&] {
            return board_differences(terminal, menu, top, left).empty() &&
                   marks_outside_board(terminal, top, left).empty() && terminal.reading_input();
        },
        kDefaultTimeout, milliseconds{2}))
        << board_differences(terminal, menu, top, left) << marks_outside_board(terminal, top, left)
        << terminal.dump();
    terminal.send("b");
    ASSERT_TRUE(await_prompt(terminal, top + 17, left + 17, "Select lot to purchase by number: "));
    terminal.send("3");
    EXPECT_TRUE(popup_in_place(terminal, "Thank you for your purchase!", top, left));
    ASSERT_TRUE(await_prompt(terminal, top, left + 27, "[Welcome to Sol]"));
    terminal.catch_up();
    EXPECT_EQ(marks_outside_board(terminal, top, left), "");
}

constexpr NarrowedCase kNarrowedCases[] = {
    {"From80x25To1x1", {80, 25}, {1, 1}},
    {"From80x25To30x25", {80, 25}, {30, 25}},
    {"From100x30To20x30", {100, 30}, {20, 30}},
    {"From100x30To1x1", {100, 30}, {1, 1}},
};

INSTANTIATE_TEST_SUITE_P(AndBack, PopupAfterNarrowing, testing::ValuesIn(kNarrowedCases), ByName{});

}  // namespace
}  // namespace quenthar::e2e
