#include "core/random.h"

namespace quenthar {

SeededRandom::SeededRandom(std::uint64_t seed) : state_(seed ^ 0x9E3779B97F4A7C15ULL) {}

int SeededRandom::next() {
    // splitmix64: well mixed even for consecutive seeds such as successive seconds.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<int>(z >> 49);  // the top 15 bits
}

double random_fraction(RandomSource& random) {
    return static_cast<double>(random.next()) / kRandomLimit;
}

int roll_d6(RandomSource& random) { return static_cast<int>(random_fraction(random) * 6) + 1; }

int roll_below(RandomSource& random, int range) {
    return static_cast<int>(range * random_fraction(random));
}

}  // namespace quenthar
