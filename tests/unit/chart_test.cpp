// Distances and bearings of the star chart.
#include "navigation/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "data/starports.h"
#include "game_builders.h"

namespace quenthar {
namespace {

constexpr int kBarnardsStar = 3;

struct BearingCase {
    int port;
    float distance;  // as the map shows it, to three decimals
    int direction;
};

class ChartFromSol : public test::ScriptedGameTest,
                     public ::testing::WithParamInterface<BearingCase> {
protected:
    ChartFromSol() {
        state.current_port = kSolIndex;
        compute_star_chart(game);
    }
};

TEST_P(ChartFromSol, GivesTheMapsDistanceAndBearing) {
    const BearingCase& c = GetParam();
    const ChartEntry& entry = game.chart[static_cast<std::size_t>(c.port)];
    EXPECT_NEAR(entry.distance, c.distance, 0.0005)
        << starports[static_cast<std::size_t>(c.port)].name;
    EXPECT_EQ(entry.direction, c.direction) << starports[static_cast<std::size_t>(c.port)].name;
}

// Lalande 21185 (292) and Ross 154 (167) show that the angle is truncated before the quadrant
// correction; truncating the full-circle angle would give 291 and 166.
INSTANTIATE_TEST_SUITE_P(EveryOtherStarport, ChartFromSol,
                         ::testing::Values(BearingCase{0, 7.885f, 292}, BearingCase{1, 4.364f, 234},
                                           BearingCase{2, 12.993f, 49}, BearingCase{3, 6.100f, 180},
                                           BearingCase{5, 9.104f, 167}, BearingCase{6, 10.753f, 38},
                                           BearingCase{7, 8.000f, 68}, BearingCase{8, 10.301f, 116},
                                           BearingCase{9, 10.299f, 95},
                                           BearingCase{10, 15.307f, 291}));

TEST(Chart, AlphaCentauriLiesAtTheFloatTravelCostsUse) {
    EXPECT_EQ(chart_entry(kSolIndex, 1).distance, 4.3640575f);
}

TEST(Chart, SolLiesStraightAlongThePositiveAxisFromBarnardsStar) {
    EXPECT_EQ(chart_entry(kBarnardsStar, kSolIndex).direction, 0);
    EXPECT_EQ(chart_entry(kBarnardsStar, kSolIndex).distance, 6.1f);
}

TEST_F(ChartFromSol, LeavesTheCurrentStarportsEntryAsItWas) {
    game.chart[kSolIndex] = ChartEntry{123.5f, 77};
    game.chart[kBarnardsStar] = ChartEntry{};
    state.current_port = kSolIndex;
    compute_star_chart(game);
    EXPECT_EQ(game.chart[kSolIndex].distance, 123.5f);
    EXPECT_EQ(game.chart[kSolIndex].direction, 77);
    EXPECT_EQ(game.chart[kBarnardsStar].direction, 180);

    // After a move, the starport just left shows the length of the trip just made.
    state.current_port = kBarnardsStar;
    compute_star_chart(game);
    EXPECT_EQ(game.chart[kSolIndex].distance, 6.1f);
    EXPECT_EQ(game.chart[kBarnardsStar].direction, 180);  // kept from the chart from Sol
    EXPECT_EQ(random.drawn(), 0u);
}

// Between any two starports the way there and the way back are equally long and point exactly
// opposite ways: both truncate the same angle before the quadrant correction.
TEST(Chart, EveryPairIsSymmetric) {
    for (int from = 0; from < kStarportCount; ++from) {
        for (int to = 0; to < kStarportCount; ++to) {
            if (from == to) continue;
            const ChartEntry there = chart_entry(from, to);
            const ChartEntry back = chart_entry(to, from);
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            EXPECT_GT(there.distance, 0.0f);
            EXPECT_EQ(there.distance, back.distance);
            EXPECT_GE(there.direction, 0);
            EXPECT_LE(there.direction, 359);
            const int turn = std::abs(there.direction - back.direction);
            EXPECT_EQ(turn, 180) << there.direction << " " << back.direction;
        }
    }
}

// The chart is worked out while the game is compiled; the maths library, at run time, must
// agree on every distance and bearing.
TEST(Chart, AgreesWithTheMathsLibraryOnEveryPair) {
    for (int from = 0; from < kStarportCount; ++from) {
        for (int to = 0; to < kStarportCount; ++to) {
            if (from == to) continue;
            const Starport& a = starports[static_cast<std::size_t>(from)];
            const Starport& b = starports[static_cast<std::size_t>(to)];
            const double dx = static_cast<double>(b.x) - static_cast<double>(a.x);
            const double dy = static_cast<double>(b.y) - static_cast<double>(a.y);
            int angle = dx != 0.0 ? static_cast<int>(std::atan(dy / dx) * 180.0 / 3.141592653589793)
                                  : (dy > 0.0 ? 90 : 270);
            if (dx < 0.0) angle += 180;
            if (angle < 0) angle += 360;
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            EXPECT_EQ(chart_entry(from, to).distance,
                      static_cast<float>(std::sqrt(dx * dx + dy * dy)));
            EXPECT_EQ(chart_entry(from, to).direction, angle);
        }
    }
}

}  // namespace
}  // namespace quenthar
