// The few maths functions the rules need, written so that the compiler can evaluate them.
// The star chart and the price percentages are fixed by the catalogues, so they are worked out
// while the game is compiled; the game then needs nothing of the maths library at run time
// (whose tables alone would add about half a megabyte to its resident memory). Unit tests check
// every value these give against the maths library.
#pragma once

#include <cstdint>

namespace quenthar::exact {

inline constexpr long double kHalfPi = 1.570796326794896619231321691639751442L;

// Newton's method from above: the guesses fall until the last bit of a long double settles.
constexpr long double square_root(long double value) {
    if (!(value > 0.0L)) return 0.0L;
    long double guess = value > 1.0L ? value : 1.0L;
    for (;;) {
        const long double next = (guess + value / guess) / 2.0L;
        if (!(next < guess)) return guess;
        guess = next;
    }
}

// The arc tangent, in radians: large arguments are folded below 1, two halvings of the angle
// bring the argument under 0.21, and the alternating series is summed until it stops changing.
constexpr long double arc_tangent(long double t) {
    if (t < 0.0L) return -arc_tangent(-t);
    if (t > 1.0L) return kHalfPi - arc_tangent(1.0L / t);
    for (int halving = 0; halving < 2; ++halving) t = t / (1.0L + square_root(1.0L + t * t));
    const long double t_squared = t * t;
    long double power = t;
    long double sum = 0.0L;
    for (int k = 0;; ++k) {
        const long double term = power / static_cast<long double>(2 * k + 1);
        const long double next = k % 2 == 0 ? sum + term : sum - term;
        if (next == sum) break;
        sum = next;
        power *= t_squared;
    }
    return 4.0L * sum;
}

// Rounds half-way cases away from zero, as std::round does. For the magnitudes this is used on
// (well inside 64 bits) the fraction x - trunc(x) is exact, so the comparison with 0.5 is too.
constexpr std::int64_t round_half_away(double x) {
    const auto whole = static_cast<std::int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

}  // namespace quenthar::exact
