// The crew's strike test, its pay demand and the acceptance of counter-offers.
#include "ship/crew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game_builders.h"

namespace quenthar {
namespace {

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();

// The name is printed with a failure and is not part of the test's name, so it may hold spaces and
// punctuation.
struct StrikeCase {
    const char* name;
    std::int32_t credits;
    std::int32_t salary;
    int threshold;
    bool strike;
};

class Strike : public ::testing::TestWithParam<StrikeCase> {};

// A strike when (credits / salary) * 0.035 >= t, with the tie counted exactly.
TEST_P(Strike, ComparesTheWealthRatioWithTheThreshold) {
    const StrikeCase& c = GetParam();
    EXPECT_EQ(strike_called(c.credits, c.salary, c.threshold), c.strike) << c.name;
}

// The ratio q is a whole-number division, rounded down. 14,499,999 / 500,000 gives 28, and 28 *
// 0.035 = 0.98 stays below 1; the unrounded 28.99 would reach it. At the tie, 1000 * 0.035 is
// exactly 35, while 999 gives 34.965. The largest balance gives q 4294 and 150.29, which lies
// between the last two thresholds.
INSTANTIATE_TEST_SUITE_P(
    Cases, Strike,
    ::testing::Values(StrikeCase{"q 1000, t 35: an exact tie", 500'000'000, 500'000, 35, true},
                      StrikeCase{"q 999, t 35", 499'999'999, 500'000, 35, false},
                      StrikeCase{"q 14000, t 490: a tie near the top", 1'400'000'000, 100'000, 490,
                                 true},
                      StrikeCase{"q 13999, t 490", 1'399'999'999, 100'000, 490, false},
                      StrikeCase{"start of a game, q 4", 2'000'000, 500'000, 1, false},
                      StrikeCase{"q 29 beats the smallest threshold", 14'500'000, 500'000, 1, true},
                      StrikeCase{"q 28 does not", 14'499'999, 500'000, 1, false},
                      StrikeCase{"balance 0", 0, 500'000, 1, false},
                      StrikeCase{"negative balance", -2'000'000'000, 1, 1, false},
                      StrikeCase{"largest ratio, largest threshold", kMost, 1, 500, true},
                      StrikeCase{"largest balance, q 4294", kMost, 500'000, 150, true},
                      StrikeCase{"largest balance, q 4294, t 151", kMost, 500'000, 151, false}));

struct ThresholdCase {
    std::int16_t roll_range;
    int raw;
    int threshold;
};

class StrikeThreshold : public test::ScriptedGameTest,
                        public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(StrikeThreshold, IsOneDrawScaledByTheRollRange) {
    state.roll_range = GetParam().roll_range;
    random.add({GetParam().raw});
    EXPECT_EQ(draw_strike_threshold(game), GetParam().threshold);
    EXPECT_TRUE(random.used_up());
}

// The expected values fit raw * roll_range / 32768, rounded down, plus 1, so the result runs from
// 1 to roll_range. For 2294 and 500 the quotient is just over 35, giving 36; 2293 would still give
// 35.
INSTANTIATE_TEST_SUITE_P(Ranges, StrikeThreshold,
                         ::testing::Values(ThresholdCase{1, 0, 1}, ThresholdCase{1, 32767, 1},
                                           ThresholdCase{500, 0, 1}, ThresholdCase{500, 32767, 500},
                                           ThresholdCase{500, 2294, 36}));

struct DemandCase {
    std::int32_t salary;
    int draw;
    std::int32_t demand;
};

class Demand : public ::testing::TestWithParam<DemandCase> {};

TEST_P(Demand, AddsHalfTheSalaryPerStepOfTheDraw) {
    EXPECT_EQ(salary_demand(GetParam().salary, GetParam().draw), GetParam().demand);
}

// The demand is salary * (draw + 3) / 2, rounded down after the multiplication: 333,333 * 3 / 2
// gives 499,999. Salary 1 at draw 1 gives 4 / 2 = 2, which halving the salary first would lose.
INSTANTIATE_TEST_SUITE_P(
    Salaries, Demand,
    ::testing::Values(DemandCase{500'000, 0, 750'000}, DemandCase{500'000, 1, 1'000'000},
                      DemandCase{500'000, 3, 1'500'000}, DemandCase{333'333, 0, 499'999},
                      DemandCase{1, 0, 1}, DemandCase{1, 1, 2},
                      // The largest factor is 251 (draw 499): 8,555,711 still fits 32 bits,
                      // 8,555,712 saturates instead of wrapping.
                      DemandCase{8'555'711, 499, 2'147'483'461}, DemandCase{8'555'712, 499, kMost},
                      DemandCase{kMost, 499, kMost}));

// TEST_F supplies no parameter, so GetParam must not be called here although the fixture allows
// it. Unlike the threshold, the draw for a demand starts at 0: a draw of 3 gives 500,000 * 6 / 2 =
// 1,500,000.
TEST_F(StrikeThreshold, DemandDrawsOnceFromTheRollRange) {
    state.roll_range = 1;
    state.crew_salary = 500'000;
    random.add({32767});
    EXPECT_EQ(draw_salary_demand(game), 750'000);  // with roll_range 1, d is always 0
    state.roll_range = 500;
    random.add({test::draw_for(3, 500)});
    EXPECT_EQ(draw_salary_demand(game), 1'500'000);
    EXPECT_TRUE(random.used_up());
}

// The attempts count is 0 for the first offer. 600,000 is enough then, but is refused from attempt
// 1 on.
struct OfferCase {
    std::int64_t offer;
    std::int32_t attempts;
    bool accepted;
};

// Salary 500,000 and demand 750,000: the first offer needs the salary, every later one the
// demand.
class Offer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(Offer, IsAcceptedFromTheSalaryFirstAndFromTheDemandLater) {
    const OfferCase& c = GetParam();
    // The demand is passed before the salary. Both are plain integers, so the compiler would not
    // notice a swap.
    EXPECT_EQ(offer_accepted(c.offer, 750'000, 500'000, c.attempts), c.accepted)
        << c.offer << " at attempt " << c.attempts;
}

INSTANTIATE_TEST_SUITE_P(
    Negotiation, Offer,
    ::testing::Values(OfferCase{500'000, 0, true}, OfferCase{499'999, 0, false},
                      OfferCase{600'000, 0, true}, OfferCase{0, 0, false}, OfferCase{-1, 0, false},
                      OfferCase{600'000, 1, false}, OfferCase{749'999, 1, false},
                      OfferCase{750'000, 1, true}, OfferCase{2'000'000, 1, true},
                      OfferCase{749'999, 40, false}, OfferCase{750'000, 40, true}));

// After enough rejections the second bound leaves 32 bits; formed in 64 bits it never wraps
// round into accepting a low offer.
TEST(OfferBound, StaysAboveTheDemandForHugeAttemptCounts) {
    // Attempt 0 is left out because the salary is the bound there, and kMost - 1 against a salary
    // of 1 would be accepted.
    for (std::int32_t attempts : {1, 1000, 32767, 1'000'000, kMost}) {
        EXPECT_FALSE(offer_accepted(kMost - 1, kMost, 1, attempts)) << attempts;
        EXPECT_FALSE(offer_accepted(1, 750'000, 500'000, attempts)) << attempts;
        EXPECT_FALSE(offer_accepted(-kMost, 750'000, 500'000, attempts)) << attempts;
        // The opposite check: an offer equal to the demand must still be accepted at each count,
        // even when the demand is the largest 32-bit value.
        EXPECT_TRUE(offer_accepted(kMost, kMost, 1, attempts)) << attempts;
    }
}

}  // namespace
}  // namespace quenthar
