// The draws built on the random source, and the scripted source the other tests rely on.
#include "core/random.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "scripted_random.h"

namespace quenthar {
namespace {

using test::ScriptedRandom;

// The script includes both ends of the raw range, 0 and 32767. used_up() is tested before and
// after the last draw, so it must turn true exactly when the script runs out.
TEST(ScriptedRandom, HandsOutTheScriptInOrderAndCountsDraws) {
    ScriptedRandom random{5, 32767, 0};
    EXPECT_EQ(random.next(), 5);
    EXPECT_EQ(random.next(), 32767);
    EXPECT_EQ(random.drawn(), 2u);
    EXPECT_FALSE(random.used_up());
    EXPECT_EQ(random.next(), 0);
    EXPECT_TRUE(random.used_up());
}

// EXPECT_NONFATAL_FAILURE captures the failure that next() records, so this test passes only if
// that failure appears with the quoted text. The overdraw is counted before the throw, so drawn()
// is 2 against a script of 1 and used_up() is false.
TEST(ScriptedRandom, FailsTheTestWhenDrawnPastTheScript) {
    ScriptedRandom random{7};
    random.next();
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(random.next(), ScriptedRandom::Exhausted),
                            "only 1 were scripted");
    EXPECT_EQ(random.drawn(), 2u);
    EXPECT_FALSE(random.used_up());
}

TEST(ScriptedRandom, DrawForHitsTheLowEdgeOfEachOutcome) {
    for (int range : {6, 10, 38, 500}) {
        for (int value = 0; value < range; ++value) {
            // draw_for rounds up: value 1 of range 6 gives (32768 + 5) / 6 = 5462, which rolls 1,
            // while 5461 still rolls 0. For value 0 the second scripted number is -1, so the check
            // below must not draw it.
            const int draw = test::draw_for(value, range);
            ScriptedRandom random{draw, draw - 1};
            EXPECT_EQ(roll_below(random, range), value) << range << " " << value;
            if (value > 0) {
                EXPECT_EQ(roll_below(random, range), value - 1) << range << " " << value;
            }
        }
    }
}

struct DrawCase {
    int raw;
    double fraction;
    int die;
    int below_500;
};

class Draws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draws, FollowTheRawNumber) {
    const DrawCase& c = GetParam();
    ScriptedRandom random{c.raw, c.raw, c.raw};
    // Exact comparison works because a fraction over 32768, a power of two, has an exact double.
    EXPECT_EQ(random_fraction(random), c.fraction);
    EXPECT_EQ(roll_d6(random), c.die);
    EXPECT_EQ(roll_below(random, 500), c.below_500);
    EXPECT_TRUE(random.used_up());  // one number per draw
}

// 5461 * 6 / 32768 is just under 1 and 5462 * 6 / 32768 just over, so the die goes from 1 to 2
// while both numbers give 83 below 500.
INSTANTIATE_TEST_SUITE_P(Boundaries, Draws,
                         ::testing::Values(DrawCase{0, 0.0, 1, 0},
                                           DrawCase{5461, 5461.0 / 32768, 1, 83},
                                           DrawCase{5462, 5462.0 / 32768, 2, 83},
                                           DrawCase{16384, 0.5, 4, 250},
                                           DrawCase{32767, 32767.0 / 32768, 6, 499}));

TEST(SeededRandom, StaysInRangeAndRepeatsForTheSameSeed) {
    SeededRandom first(12345);
    SeededRandom second(12345);
    // The flags catch a source stuck in a narrow band: 100000 evenly spread draws would land below
    // 100 about 305 times.
    bool saw_low = false;
    bool saw_high = false;
    for (int i = 0; i < 100000; ++i) {
        const int number = first.next();
        ASSERT_GE(number, 0);
        ASSERT_LT(number, kRandomLimit);
        ASSERT_EQ(number, second.next());
        saw_low = saw_low || number < 100;
        saw_high = saw_high || number > kRandomLimit - 100;
    }
    EXPECT_TRUE(saw_low);
    EXPECT_TRUE(saw_high);
}

}  // namespace
}  // namespace quenthar
