// Random keys for the soak, queued one at a time just before the game reads a key.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace quenthar::soak {

class KeyFeeder {
public:
    // `terminal` is the pseudo-terminal's other end, or -1.
    KeyFeeder(std::uint64_t seed, std::int64_t budget, int terminal = -1)
        : random_(seed), budget_(budget), terminal_(terminal) {}

    // Queues the next key in curses' input (or resizes the screen and queues the resize). One
    // printable key in four is typed on the terminal instead, some of them only once the game
    // waits for input. Returns false once the budget of keys is spent.
    bool feed_next();

    std::int64_t keys_fed() const { return fed_; }

private:
    void plan_next();
    void plan_typed_number();
    void type_on_terminal(char key, bool later);
    int pick(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }

    std::mt19937_64 random_;
    std::int64_t budget_;
    int terminal_;
    std::int64_t fed_ = 0;
    std::deque<int> planned_;  // keys of a typed answer still to come
};

}  // namespace quenthar::soak
