// Facts that follow from the catalogues: trade-class weights, price percents, tons per pip and
// the size of the dearest lot.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "data/commodities.h"
#include "data/engines.h"
#include "data/starports.h"
#include "market/pricing.h"

namespace quenthar {
namespace {

TEST(Catalogues, RunFromFirstToLastEntryWithoutShift) {
    EXPECT_EQ(starports.front().name, "Lalande 21185");
    EXPECT_EQ(starports[kSolIndex].name, "Sol");
    EXPECT_EQ(starports.back().name, "Gliese 876");
    EXPECT_EQ(commodities.front().name, "Crystals");
    EXPECT_EQ(commodities[18].name, "Liquor");
    EXPECT_EQ(commodities.back().name, "Aluminum");
    EXPECT_EQ(engine_packages.front().name, "50XFTL");
    EXPECT_EQ(engine_packages.back().name, "Infinidrive");
    EXPECT_EQ(engine_packages.front().capacity, 200);  // a new game's capacity
}

struct WeightCase {
    int port;
    std::array<std::int32_t, kTradeClassCount> weights;
};

class ClassWeights : public ::testing::TestWithParam<WeightCase> {};

// The weights divide the whole mask: Sol's 32 gives 0,0,1,2,4,8 and Gliese 876's 25 gives
// 0,0,0,1,3,6, not a bit test.
TEST_P(ClassWeights, DivideTheWholeMask) {
    const WeightCase& c = GetParam();
    const Starport& port = starports[static_cast<std::size_t>(c.port)];
    EXPECT_EQ(class_weights_for(port.class_mask), c.weights) << port.name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryStarport, ClassWeights,
    ::testing::Values(WeightCase{0, {0, 0, 0, 1, 2, 5}}, WeightCase{1, {0, 0, 0, 0, 1, 2}},
                      WeightCase{2, {0, 0, 0, 0, 0, 0}}, WeightCase{3, {0, 0, 0, 1, 3, 6}},
                      WeightCase{4, {0, 0, 1, 2, 4, 8}}, WeightCase{5, {0, 0, 0, 0, 0, 1}},
                      WeightCase{6, {0, 0, 0, 1, 2, 4}}, WeightCase{7, {0, 0, 0, 0, 0, 0}},
                      WeightCase{8, {0, 0, 0, 1, 2, 5}}, WeightCase{9, {0, 0, 0, 0, 1, 2}},
                      WeightCase{10, {0, 0, 0, 1, 3, 6}}));

// Entries 2, 4 and 8 are stored a little below 0.7, 0.9 and 1.3: truncating would give 69,
// 89 and 129, so these percents show that the multiplier is rounded.
TEST(PricePercents, RoundEveryMultiplier) {
    constexpr std::array<std::int32_t, kPriceIndexCount> expected{
        40, 50, 70, 80, 90, 100, 110, 120, 130, 150, 170, 200, 300, 400};
    for (int index = 0; index < kPriceIndexCount; ++index) {
        EXPECT_EQ(percent_for_index(index), expected[static_cast<std::size_t>(index)])
            << "price index " << index;
    }
}

struct TonUnitCase {
    int commodity;
    std::int32_t tons_per_pip;
};

class TonUnits : public ::testing::TestWithParam<TonUnitCase> {};

TEST_P(TonUnits, ChangeAtTheBulkBoundaries) {
    EXPECT_EQ(ton_unit(GetParam().commodity), GetParam().tons_per_pip);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TonUnits,
                         ::testing::Values(TonUnitCase{0, 1}, TonUnitCase{18, 1},
                                           TonUnitCase{19, 5}, TonUnitCase{33, 5},
                                           TonUnitCase{34, 10}, TonUnitCase{37, 10}));

// The largest lot any market can offer is the biggest roll of each kind (capped at the largest
// capacity) at 400 %; the dearest is 6 tons of Planetary Matrix, and it still fits 32 bits.
TEST(LotValues, TheDearestLotFitsThirtyTwoBits) {
    const std::int64_t largest_capacity = engine_packages.back().capacity;
    std::int64_t dearest = 0;
    int dearest_kind = -1;
    for (int c = 0; c < kCommodityCount; ++c) {
        const Commodity& kind = commodities[static_cast<std::size_t>(c)];
        const std::int64_t tons =
            std::min<std::int64_t>(6 * kind.lot_dice * ton_unit(c), largest_capacity);
        const std::int64_t exact = tons * kind.base_price * 400 / 100;
        ASSERT_LE(exact, std::numeric_limits<std::int32_t>::max()) << kind.name;
        EXPECT_EQ(lot_value(static_cast<std::int32_t>(tons), c, 400), exact) << kind.name;
        if (exact > dearest) {
            dearest = exact;
            dearest_kind = c;
        }
    }
    EXPECT_EQ(dearest, 1'812'000'000);
    EXPECT_EQ(dearest_kind, 9);  // Planetary Matrix
}

}  // namespace
}  // namespace quenthar
