// Victory, the lease running out and its renewal.
#include "core/end_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace quenthar {
namespace {

// Pins the limits that end a game or let it go on, by putting a balance or a clock on a fresh
// GameState and asking the rule functions about it. The tables hold values on both sides of each
// limit, so mixing up >= and > fails a case. The last test runs the renewal itself and checks
// which fields it changes and which it keeps.
struct VictoryCase {
    std::int32_t credits;
    bool won;
};

class Victory : public ::testing::TestWithParam<VictoryCase> {};

TEST_P(Victory, NeedsMoreThan999999999Credits) {
    GameState state;
    state.credits = GetParam().credits;
    EXPECT_EQ(has_won(state), GetParam().won) << state.credits;
}

INSTANTIATE_TEST_SUITE_P(
    Balances, Victory,
    ::testing::Values(VictoryCase{999'999'999, false}, VictoryCase{1'000'000'000, true},
                      VictoryCase{std::numeric_limits<std::int32_t>::max(), true},
                      VictoryCase{0, false}, VictoryCase{-5, false}));

struct LeaseCase {
    float lease_time;
    bool used_up;  // the end test after a command
    bool overrun;  // travel's own test at arrival
};

class Lease : public ::testing::TestWithParam<LeaseCase> {};

TEST_P(Lease, EndsAtTwoYearsAfterACommandAndPastThemAtArrival) {
    GameState state;
    state.lease_time = GetParam().lease_time;
    EXPECT_EQ(lease_used_up(state), GetParam().used_up) << state.lease_time;
    EXPECT_EQ(lease_overrun(state), GetParam().overrun) << state.lease_time;
}

// 1.9999999f and 2.0000002f become the floats next to 2 on either side, so no value fits between
// them and the limit. Exactly 2.0 tells the two rules apart: the lease is used up (>= 2) but not
// overrun (> 2).
INSTANTIATE_TEST_SUITE_P(Clocks, Lease,
                         ::testing::Values(LeaseCase{0.0f, false, false},
                                           LeaseCase{1.9999999f, false, false},
                                           LeaseCase{2.0f, true, false},
                                           LeaseCase{2.0000002f, true, true},
                                           LeaseCase{3.5f, true, true}));

struct RenewalCase {
    std::int32_t credits;
    bool offered;
};

class Renewal : public ::testing::TestWithParam<RenewalCase> {};

TEST_P(Renewal, IsOfferedFromTwoMillionCredits) {
    GameState state;
    state.credits = GetParam().credits;
    EXPECT_EQ(can_renew(state), GetParam().offered) << state.credits;
}

INSTANTIATE_TEST_SUITE_P(Balances, Renewal,
                         ::testing::Values(RenewalCase{2'000'000, true},
                                           RenewalCase{1'999'999, false},
                                           RenewalCase{2'000'001, true}, RenewalCase{0, false}));

// The starting balance is the smallest one that can_renew accepts, and renewing takes it all. The
// 0.1 past the limit is dropped, not carried into the new lease.
TEST(RenewLease, AtExactlyTwoMillionLeavesNothingAndRestartsTheLeaseOnly) {
    GameState state;
    state.credits = 2'000'000;
    state.lease_time = 2.1f;
    state.game_time = 4.6f;
    renew_lease(state);
    EXPECT_EQ(state.credits, 0);
    EXPECT_EQ(state.lease_time, 0.0f);
    EXPECT_EQ(state.game_time, 4.6f);
}

}  // namespace
}  // namespace quenthar
