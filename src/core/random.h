// The game's source of chance: integers uniform in 0..32767, and the two draws built on them.
#pragma once

#include <cstdint>

namespace quenthar {

inline constexpr int kRandomLimit = 32768;  // draws lie in 0..kRandomLimit - 1

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Returns the next integer in 0..32767.
    virtual int next() = 0;
};

// A generator seeded once; the game seeds it from the time of day in seconds.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    int next() override;

private:
    std::uint64_t state_;
};

// r / 32768 for the next draw r: 0 <= result < 1.
double random_fraction(RandomSource& random);

// trunc(random_fraction * 6) + 1: one six-sided die.
int roll_d6(RandomSource& random);

// trunc(random_fraction * range): a draw in 0..range-1 for a range of 1 or more.
int roll_below(RandomSource& random, int range);

}  // namespace quenthar
