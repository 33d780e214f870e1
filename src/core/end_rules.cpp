/*
 * Pure tests on the balance and the lease clock decide how a game ends; renewal changes both and
 * leaves checking can_renew to its caller.
 */
#include "core/end_rules.h"

namespace quenthar {

bool has_won(const GameState& state) { return state.credits > kVictoryThreshold; }

bool lease_used_up(const GameState& state) { return state.lease_time >= kLeaseYears; }

bool lease_overrun(const GameState& state) { return state.lease_time > kLeaseYears; }

bool can_renew(const GameState& state) { return state.credits > kRenewalPrice - 1; }

void renew_lease(GameState& state) {
    state.credits -= kRenewalPrice;
    state.lease_time = 0.0f;
}

}  // namespace quenthar
