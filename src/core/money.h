// Money arithmetic that never wraps: sums and products are formed in 64 bits and saturated
// into the 32-bit balance.
#pragma once

#include <cstdint>
#include <limits>

namespace quenthar {

constexpr std::int32_t saturate_i32(std::int64_t amount) {
    if (amount > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (amount < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(amount);
}

// balance + change, saturated at the limits of a 32-bit balance.
constexpr std::int32_t add_credits(std::int32_t balance, std::int64_t change) {
    return saturate_i32(static_cast<std::int64_t>(balance) + change);
}

// Adds to a clock or odometer: the sum is formed in double and stored back as a float.
inline void accumulate(float& clock, double years) {
    clock = static_cast<float>(static_cast<double>(clock) + years);
}

}  // namespace quenthar
