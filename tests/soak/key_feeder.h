// Random keys for the soak, queued one at a time just before the game reads a key.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

namespace quenthar::soak {

class KeyFeeder {
public:
    KeyFeeder(std::uint64_t seed, std::int64_t budget) : random_(seed), budget_(budget) {}

    // Queues the next key in curses' input (or resizes the screen and queues the resize).
    // Returns false once the budget of keys is spent.
    bool feed_next();

    std::int64_t keys_fed() const { return fed_; }

private:
    void plan_next();
    void plan_typed_number();
    int pick(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }

    std::mt19937_64 random_;
    std::int64_t budget_;
    std::int64_t fed_ = 0;
    std::deque<int> planned_;  // keys of a typed answer still to come
};

}  // namespace quenthar::soak
