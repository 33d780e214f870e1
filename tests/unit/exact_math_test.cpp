// The compile-time maths against the maths library.
#include "core/exact_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quenthar {
namespace {

// Ratios such as the chart's dy / dx: tiny, around the folding point 1 and the halving
// points, huge, and both signs.
TEST(ExactMath, ArcTangentMatchesTheLibraryToTheDouble) {
    const double arguments[] = {0.0,  1e-300, 1e-9,    0.2, 0.2099,  0.21,  0.4142135623730951,
                                0.5,  0.75,   0.99999, 1.0, 1.00001, 1.2,   2.4142135623730951,
                                3.7,  10.0,   61.0,    1e6, 1e300,   -1e-9, -0.5,
                                -1.0, -2.25,  -1e6};
    for (const double t : arguments) {
        const auto ours = static_cast<double>(exact::arc_tangent(t));
        EXPECT_NEAR(ours, std::atan(t), std::abs(std::atan(t)) * 2.3e-16) << t;
    }
    EXPECT_EQ(static_cast<double>(exact::arc_tangent(1.0)), std::atan(1.0));
}

TEST(ExactMath, SquareRootMatchesTheLibraryToTheDouble) {
    const double values[] = {1e-12, 0.25, 0.5, 1.0, 2.0, 19.0441, 37.21, 168.8, 234.3, 1e12};
    for (const double v : values) {
        EXPECT_NEAR(static_cast<double>(exact::square_root(v)), std::sqrt(v),
                    std::sqrt(v) * 2.3e-16)
            << v;
    }
    EXPECT_EQ(static_cast<double>(exact::square_root(0.0L)), 0.0);
    EXPECT_EQ(static_cast<double>(exact::square_root(-4.0L)), 0.0);  // no square root: none
    EXPECT_EQ(static_cast<double>(exact::square_root(16.0L)), 4.0);
}

// Half-way cases go away from zero; the double just below a half must not round up (adding
// 0.5 and truncating would).
TEST(ExactMath, RoundsHalfWayCasesAwayFromZeroLikeTheLibrary) {
    const double below_half = std::nextafter(0.5, 0.0);
    const double values[] = {
        0.0,  0.4,  0.5,  1.5,  2.5,   2.4999999,  70.0,        129.99999999999997,
        -0.5, -1.5, -2.5, -0.4, -70.6, below_half, -below_half, 4503599627370495.5};
    for (const double x : values) {
        EXPECT_EQ(exact::round_half_away(x), static_cast<std::int64_t>(std::round(x))) << x;
    }
    EXPECT_EQ(exact::round_half_away(below_half), 0);
}

}  // namespace
}  // namespace quenthar
