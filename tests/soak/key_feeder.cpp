#include "key_feeder.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "screen/curses.h"

namespace quenthar::soak {

namespace {

// A resize key stands for a new screen size; most are playable, some far too small.
constexpr int kResizeMarker = -2;

constexpr std::string_view kCommands = "bBsSlLmMtTiIuUrR";
// Mostly yes and no: "q" quits at the menu, and short games reach few of the later screens.
constexpr std::string_view kAnswers = "yYnNyYnNyYnNq";
constexpr std::array<int, 10> kSpecialKeys{KEY_UP,   KEY_DOWN,     KEY_LEFT, KEY_RIGHT,
                                           KEY_HOME, KEY_NPAGE,    KEY_F(1), KEY_F(12),
                                           KEY_DC,   KEY_BACKSPACE};

}  // namespace

void KeyFeeder::plan_typed_number() {
    static constexpr std::array<std::string_view, 12> kShapes{
        "", "0", "03", "3x", "x3", "-3", "12", "25", " 7", "a", "9999999999", "+1000000000"};
    std::string text;
    if (pick(3) == 0) {
        text =
            std::string(kShapes[static_cast<std::size_t>(pick(static_cast<int>(kShapes.size())))]);
    } else {
        const int digits = 1 + pick(10);
        for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + pick(10));
    }
    for (char c : text) planned_.push_back(static_cast<unsigned char>(c));
    if (pick(8) == 0) planned_.push_back(KEY_BACKSPACE);
    planned_.push_back('\n');
}

void KeyFeeder::plan_next() {
    const int kind = pick(100);
    if (kind < 30) {
        planned_.push_back(
            kCommands[static_cast<std::size_t>(pick(static_cast<int>(kCommands.size())))]);
    } else if (kind < 50) {
        planned_.push_back('0' + pick(10));
    } else if (kind < 65) {
        plan_typed_number();
    } else if (kind < 75) {
        planned_.push_back(
            kAnswers[static_cast<std::size_t>(pick(static_cast<int>(kAnswers.size())))]);
    } else if (kind < 82) {
        planned_.push_back(pick(2) == 0 ? '\n' : 27);  // Enter or Escape
    } else if (kind < 90) {
        planned_.push_back(
            kSpecialKeys[static_cast<std::size_t>(pick(static_cast<int>(kSpecialKeys.size())))]);
    } else if (kind < 93) {
        planned_.push_back(kResizeMarker);
    } else if (kind < 94) {
        planned_.push_back(pick(10) == 0 ? 'Q' : '\t');  // quitting ends this game's run
    } else {
        planned_.push_back(pick(256));  // any byte at all
    }
}

bool KeyFeeder::feed_next() {
    if (fed_ >= budget_) return false;
    if (planned_.empty()) plan_next();
    const int key = planned_.front();
    planned_.pop_front();
    ++fed_;
    if (key == kResizeMarker) {
        const bool playable = pick(2) == 0;
        const int rows = playable ? 25 + pick(10) : 1 + pick(30);
        const int cols = playable ? 80 + pick(40) : 1 + pick(100);
        resize_term(rows, cols);
        ungetch(KEY_RESIZE);
        return true;
    }
    // Only printable keys: a lone Escape or a split sequence would wait on curses' timing.
    if (terminal_ >= 0 && key >= 0x20 && key < 0x7f && pick(4) == 0) {
        type_on_terminal(static_cast<char>(key), pick(8) == 0);
        return true;
    }
    ungetch(key);
    return true;
}

void KeyFeeder::type_on_terminal(char key, bool later) {
    if (!later) {
        [[maybe_unused]] const ssize_t written = write(terminal_, &key, 1);
        return;
    }
    // Typed a moment later from another thread, the key finds the game asleep in its wait for
    // input, as a player's key does. The game reads nothing else meanwhile, so the keys stay
    // in order however long the moment is.
    std::thread([terminal = terminal_, key] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        [[maybe_unused]] const ssize_t written = write(terminal, &key, 1);
    }).detach();
}

}  // namespace quenthar::soak
