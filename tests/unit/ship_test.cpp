// The drydock's repairs and the shipyard's engine packages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "data/engines.h"
#include "game_builders.h"
#include "ship/repair.h"
#include "ship/shipyard.h"

namespace quenthar {
namespace {

constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

// The balance and damage before a repair, then the expected cost and the balance after it. The
// cost is 64-bit because 2.5 times a large balance does not fit in 32 bits.
struct RepairCase {
    std::int32_t credits;
    int damage;
    std::int64_t cost;
    std::int32_t after;
};

class Repair : public test::ScriptedGameTest, public ::testing::WithParamInterface<RepairCase> {};

// 2.5 % of the balance per percent of damage, taken whatever the balance.
TEST_P(Repair, CostsAShareOfTheBalanceAndClearsTheDamage) {
    const RepairCase& c = GetParam();
    state.credits = c.credits;
    state.hull_damage = static_cast<std::int16_t>(c.damage);
    const std::int64_t cost = repair_cost(state.credits, state.hull_damage);
    EXPECT_EQ(cost, c.cost);
    // repair_hull takes cost and time as arguments, so the caller works out both while the old
    // balance and damage still stand.
    repair_hull(game, cost, repair_time(c.damage));
    EXPECT_EQ(state.credits, c.after);
    EXPECT_EQ(state.hull_damage, 0);
    EXPECT_EQ(random.drawn(), 0u);
}

// 858,993,460 at 100 % costs 2,147,483,650, three more than a signed 32-bit integer holds, yet the
// new balance of -1,288,490,190 still fits. 2,000,000,000 - 5,000,000,000 does not fit, so that
// row ends at kLeast.
INSTANTIATE_TEST_SUITE_P(
    Balances, Repair,
    ::testing::Values(RepairCase{2'000'000, 10, 500'000, 1'500'000},
                      RepairCase{2'000'000, 40, 2'000'000, 0},  // 40 %: the whole balance
                      RepairCase{1'000'000, 100, 2'500'000, -1'500'000},
                      RepairCase{0, 55, 0, 0},      // free, but it still takes time
                      RepairCase{999, 1, 24, 975},  // 24.975 truncated
                      RepairCase{858'993'460, 100, 2'147'483'650, -1'288'490'190},
                      // The cost is formed in 64 bits; the balance stops at the most
                      // negative amount instead of wrapping.
                      RepairCase{2'000'000'000, 100, 5'000'000'000, kLeast},
                      RepairCase{2'147'483'647, 100, 5'368'709'117, kLeast}));

struct RepairTimeCase {
    int damage;
    float years;
};

class RepairTime : public test::ScriptedGameTest,
                   public ::testing::WithParamInterface<RepairTimeCase> {};

// The clocks start at different values, so mixing them up would show. Each percent of damage takes
// 0.03 years, for example 55 * 0.03 = 1.65. The time itself is compared exactly, but the sums use
// EXPECT_FLOAT_EQ because adding floats may round.
TEST_P(RepairTime, RunsOnBothClocks) {
    state.credits = 2'000'000;
    state.game_time = 1.0f;
    state.lease_time = 0.5f;
    const float years = repair_time(GetParam().damage);
    EXPECT_EQ(years, GetParam().years);
    repair_hull(game, 0, years);
    EXPECT_FLOAT_EQ(state.game_time, 1.0f + GetParam().years);
    EXPECT_FLOAT_EQ(state.lease_time, 0.5f + GetParam().years);
}

INSTANTIATE_TEST_SUITE_P(Damages, RepairTime,
                         ::testing::Values(RepairTimeCase{1, 0.03f}, RepairTimeCase{10, 0.3f},
                                           RepairTimeCase{55, 1.65f}, RepairTimeCase{100, 3.0f}));

// One attempt to change engines: fitted and choice are package numbers counted from 0, and name
// labels the row in a failure message.
struct UpgradeCase {
    const char* name;
    std::int16_t fitted;
    std::int32_t credits;
    int choice;
    UpgradeRefusal refusal;
};

class ChooseEngine : public ::testing::TestWithParam<UpgradeCase> {};

// The order matters where several reasons apply: with package 3 fitted and no credits, choosing 3
// gives kAlreadyFitted and choosing 2 gives kDowngrade, not kInsufficientCredits.
TEST_P(ChooseEngine, RefusesTheFittedPackageThenDowngradesThenTooDear) {
    const UpgradeCase& c = GetParam();
    GameState state;
    state.engine = c.fitted;
    state.credits = c.credits;
    EXPECT_EQ(check_upgrade(state, c.choice), c.refusal) << c.name;
}

// The price must be strictly below the balance: package 1 costs 1,500,000, so that exact balance
// is refused and 1,500,001 passes. Packages may be skipped, as from 0 to 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseEngine,
    ::testing::Values(
        UpgradeCase{"the fitted one", 0, 10'000'000, 0, UpgradeRefusal::kAlreadyFitted},
        UpgradeCase{"fitted, and poor", 3, 0, 3, UpgradeRefusal::kAlreadyFitted},
        UpgradeCase{"downgrade, however rich", 3, 2'000'000'000, 1, UpgradeRefusal::kDowngrade},
        UpgradeCase{"downgrade, and poor", 3, 0, 2, UpgradeRefusal::kDowngrade},
        UpgradeCase{"price equals balance", 0, 1'500'000, 1, UpgradeRefusal::kInsufficientCredits},
        UpgradeCase{"one credit more", 0, 1'500'001, 1, UpgradeRefusal::kNone},
        UpgradeCase{"skip to the last", 0, 500'000'001, 6, UpgradeRefusal::kNone},
        UpgradeCase{"last, one credit short", 5, 500'000'000, 6,
                    UpgradeRefusal::kInsufficientCredits}));

// Package 6 costs 500,000,000, which leaves 100,000,000 of the 600,000,000. Fitting also moves
// both clocks on by 0.04, whatever their different starting values.
TEST(FitEngine, SkippingToTheInfinidriveSetsItsCapacity) {
    GameState state;
    state.engine = 0;
    state.cargo_capacity = 200;
    state.credits = 600'000'000;
    state.game_time = 1.0f;
    state.lease_time = 0.25f;
    fit_engine(state, 6);
    EXPECT_EQ(state.engine, 6);
    EXPECT_EQ(state.cargo_capacity, 600);  // replaced, not added to
    EXPECT_EQ(state.credits, 100'000'000);
    EXPECT_FLOAT_EQ(state.game_time, 1.04f);
    EXPECT_FLOAT_EQ(state.lease_time, 0.29f);
}

// The check comes first and the fitting second, on the same state. The engine is left at its
// default, which must lie below package 1 for the check to pass.
TEST(FitEngine, AnUpgradeCostingAllButOneCreditLeavesOne) {
    GameState state;
    state.credits = 1'500'001;
    ASSERT_EQ(check_upgrade(state, 1), UpgradeRefusal::kNone);
    fit_engine(state, 1);
    EXPECT_EQ(state.credits, 1);
    EXPECT_EQ(state.cargo_capacity, 210);
}

// The shipyard prints the speed with "%1.0f": 1 / 0.015 and 1 / 0.00525 are not whole.
TEST(EngineSpeed, RoundsToTheShipyardsColumn) {
    // The table needs one entry per package: one too many does not compile, and one too few leaves
    // a null pointer. 1 / 0.015 = 66.67 prints as 67 and 1 / 0.00525 = 190.48 as 190.
    const char* const expected[kEngineCount] = {"50", "67", "100", "190", "200", "222", "333"};
    for (int package = 0; package < kEngineCount; ++package) {
        char text[32];
        std::snprintf(text, sizeof text, "%1.0f", engine_speed(package));
        EXPECT_EQ(std::string(text), expected[package]) << "package " << package;
    }
}

}  // namespace
}  // namespace quenthar
