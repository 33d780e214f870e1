// A trip's time and costs, and the risk to the hull.
#include "navigation/trip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/end_rules.h"
#include "data/engines.h"
#include "game_builders.h"
#include "navigation/chart.h"

namespace quenthar {
namespace {

using test::draw_for;

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr int kAlphaCentauri = 1;
constexpr float kSolToAlphaCentauri = 4.3640575f;  // light-years, as the chart stores it

TEST(TripRules, SolToAlphaCentauriWithTheFirstEngine) {
    const float years_per_ly = engine_packages[0].years_per_ly;
    EXPECT_EQ(trip_time(years_per_ly, kSolToAlphaCentauri, 0), 0.10728115f);
    EXPECT_EQ(fuel_cost(kSolToAlphaCentauri), 436'405);
    EXPECT_EQ(crew_pay(500'000, 0.10728115f), 53'640);
    // Each percent of damage adds 0.01 years per light-year, over the distance squared.
    EXPECT_EQ(trip_time(years_per_ly, kSolToAlphaCentauri, 10), 2.0117810f);
    EXPECT_EQ(crew_pay(500'000, 2.0117810f), 1'005'890);
}

TEST(TripRules, CrewPaySaturatesForAHugeSalary) {
    EXPECT_EQ(crew_pay(kMost, 2.0f), kMost);
    EXPECT_EQ(crew_pay(kMost, 1.0f), kMost);
    EXPECT_EQ(crew_pay(kMost, 0.5f), kMost / 2);
    EXPECT_EQ(crew_pay(1'000'000'000, 3.0f), kMost);
}

struct HitRuleCase {
    float total_distance;  // including this trip
    float distance;
    int roll;
    bool hit;
};

class HullHit : public ::testing::TestWithParam<HitRuleCase> {};

// A hit needs total / d * 0.25 strictly above roll + 1; a tie is no hit.
TEST_P(HullHit, NeedsTheDistanceFlownToBeatTheRoll) {
    const HitRuleCase& c = GetParam();
    EXPECT_EQ(hull_hit(c.total_distance, c.distance, c.roll), c.hit)
        << c.total_distance << " / " << c.distance << " against " << c.roll;
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, HullHit,
    ::testing::Values(HitRuleCase{1.0f, 1.0f, 0, false}, HitRuleCase{4.0f, 1.0f, 0, false},
                      HitRuleCase{4.0000005f, 1.0f, 0, true}, HitRuleCase{8.0f, 1.0f, 1, false},
                      HitRuleCase{9.0f, 1.0f, 1, true}, HitRuleCase{24.4f, 6.1f, 0, false},
                      HitRuleCase{2000.0f, 4.0f, 124, false},
                      HitRuleCase{2000.0f, 4.0f, 123, true}));

// A ship at Sol at the start of a game, about to fly to Alpha Centauri.
class TripFromSol : public test::ScriptedGameTest {
protected:
    TripFromSol() {
        state.current_port = kSolIndex;
        compute_star_chart(game);
        state.credits = 2'000'000;
        state.crew_salary = 500'000;
        state.roll_range = 500;
        state.engine = 0;
    }

    // The roll of the damage test, and on a hit the draw for the amount of damage.
    void script_damage_roll(int roll) { random.add({draw_for(roll, state.roll_range)}); }
    void script_hit(int extra_damage) { random.add({draw_for(extra_damage - 1, 10)}); }
};

TEST_F(TripFromSol, CostsFuelCrewAndTheDockingFee) {
    script_damage_roll(0);
    const TripReport report = make_trip(game, kAlphaCentauri);
    EXPECT_EQ(report.distance, kSolToAlphaCentauri);
    EXPECT_EQ(report.time, 0.10728115f);
    EXPECT_EQ(report.fuel, 436'405);
    EXPECT_EQ(report.crew, 53'640);
    EXPECT_EQ(report.total, 540'045);
    EXPECT_EQ(state.current_port, kAlphaCentauri);
    EXPECT_EQ(state.total_distance, kSolToAlphaCentauri);
    EXPECT_EQ(state.game_time, 0.10728115f);
    EXPECT_EQ(state.lease_time, 0.10728115f);
    EXPECT_EQ(state.credits, 2'000'000 - 540'045);
    EXPECT_EQ(state.hull_damage, 0);
    EXPECT_TRUE(random.used_up());
}

TEST_F(TripFromSol, ADamagedHullMakesTheTripLongerAndDearer) {
    state.hull_damage = 10;
    script_damage_roll(0);
    const TripReport report = make_trip(game, kAlphaCentauri);
    EXPECT_EQ(report.time, 2.0117810f);
    EXPECT_EQ(report.crew, 1'005'890);
    EXPECT_EQ(report.total, 1'492'295);
    EXPECT_EQ(state.credits, 2'000'000 - 1'492'295);
    EXPECT_TRUE(lease_overrun(state));  // from a fresh lease, the trip alone runs it out
    EXPECT_TRUE(random.used_up());
}

// On the first trip total / d is 1, and 0.25 is never above roll + 1: only the roll is drawn,
// even at the most dangerous roll_range of 1.
TEST_F(TripFromSol, TheFirstTripOfAGameNeverDamagesTheHull) {
    state.roll_range = 1;
    for (int destination = 0; destination < kStarportCount; ++destination) {
        if (destination == kSolIndex) continue;
        test::ScriptedRandom one_roll{0};
        Game fresh(one_roll);
        fresh.state = state;
        fresh.chart = game.chart;
        make_trip(fresh, destination);
        EXPECT_EQ(fresh.state.hull_damage, 0) << destination;
        EXPECT_TRUE(one_roll.used_up()) << destination;
    }
}

struct HitCase {
    int roll;
    bool hit;
};

class DamageTest : public TripFromSol, public ::testing::WithParamInterface<HitCase> {};

// With eight trips' length already flown, this trip makes total / d nine: 9 * 0.25 = 2.25,
// which beats roll + 1 for the rolls 0 and 1 only.
TEST_P(DamageTest, HitsWhenDistanceFlownBeatsTheRoll) {
    state.total_distance = 8.0f * kSolToAlphaCentauri;
    script_damage_roll(GetParam().roll);
    if (GetParam().hit) script_hit(7);
    make_trip(game, kAlphaCentauri);
    EXPECT_EQ(state.hull_damage, GetParam().hit ? 7 : 0);
    EXPECT_TRUE(random.used_up());
}

INSTANTIATE_TEST_SUITE_P(Rolls, DamageTest,
                         ::testing::Values(HitCase{0, true}, HitCase{1, true}, HitCase{2, false},
                                           HitCase{499, false}));

struct DamageCase {
    std::int16_t before;
    int extra;
    std::int16_t after;
};

class HullDamage : public TripFromSol, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HullDamage, RisesByOneToTenAndStopsAtOneHundred) {
    state.total_distance = 8.0f * kSolToAlphaCentauri;
    state.hull_damage = GetParam().before;
    script_damage_roll(0);
    script_hit(GetParam().extra);
    make_trip(game, kAlphaCentauri);
    EXPECT_EQ(state.hull_damage, GetParam().after);
    EXPECT_TRUE(random.used_up());
}

INSTANTIATE_TEST_SUITE_P(Amounts, HullDamage,
                         ::testing::Values(DamageCase{0, 1, 1}, DamageCase{0, 10, 10},
                                           DamageCase{50, 5, 55}, DamageCase{90, 10, 100},
                                           DamageCase{95, 5, 100}, DamageCase{95, 10, 100},
                                           DamageCase{99, 10, 100}));

// 3.5 trips flown before: 3.5 * 0.25 does not beat a roll of 0, but the total including this
// trip, 4.5 * 0.25, does. The distance is added before the test.
TEST_F(TripFromSol, TheDamageTestCountsThisTripsDistance) {
    state.total_distance = 3.5f * kSolToAlphaCentauri;
    script_damage_roll(0);
    script_hit(3);
    make_trip(game, kAlphaCentauri);
    EXPECT_EQ(state.hull_damage, 3);
    EXPECT_TRUE(random.used_up());
}

TEST_F(TripFromSol, AHitDoesNotChangeThisTripsTimeOrPay) {
    state.total_distance = 8.0f * kSolToAlphaCentauri;
    script_damage_roll(0);
    script_hit(10);
    const TripReport report = make_trip(game, kAlphaCentauri);
    EXPECT_EQ(report.time, 0.10728115f);  // timed with the damage before the trip
    EXPECT_EQ(report.total, 540'045);
    EXPECT_EQ(state.hull_damage, 10);
}

struct BalanceCase {
    std::int32_t before;
    std::int32_t after;
};

class BalanceFloor : public TripFromSol, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(BalanceFloor, StopsTheBalanceAtZero) {
    state.credits = GetParam().before;
    script_damage_roll(0);
    make_trip(game, kAlphaCentauri);
    EXPECT_EQ(state.credits, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Balances, BalanceFloor,
                         ::testing::Values(BalanceCase{540'046, 1}, BalanceCase{540'045, 0},
                                           BalanceCase{540'044, 0}, BalanceCase{0, 0},
                                           BalanceCase{-1'500'000, 0},
                                           BalanceCase{kMost, kMost - 540'045}));

TEST_F(TripFromSol, AHugeSalarySaturatesTheCrewsPayAndEmptiesTheAccount) {
    state.crew_salary = kMost;
    state.hull_damage = 100;  // a long, slow trip: far more than 32 bits of pay
    script_damage_roll(0);
    const TripReport report = make_trip(game, kAlphaCentauri);
    EXPECT_EQ(report.crew, kMost);
    EXPECT_EQ(report.total, report.fuel + kMost + 50'000);
    EXPECT_EQ(state.credits, 0);
}

}  // namespace
}  // namespace quenthar
