// When a game ends: victory, the lease running out and its renewal.
#pragma once

#include <cstdint>

#include "core/game_state.h"

namespace quenthar {

inline constexpr std::int32_t kVictoryThreshold = 999'999'999;  // more than this wins
inline constexpr float kLeaseYears = 2.0f;
inline constexpr std::int32_t kRenewalPrice = 2'000'000;

// The balance exceeds 999,999,999 credits.
bool has_won(const GameState& state);

// The end test after a command: 2.0 years or more used on this lease.
bool lease_used_up(const GameState& state);

// Travel's own test at arrival: more than 2.0 years used on this lease.
bool lease_overrun(const GameState& state);

// Renewal is offered while the balance exceeds 1,999,999 credits.
bool can_renew(const GameState& state);

// Pays for a new lease; the game clock runs on.
void renew_lease(GameState& state);

}  // namespace quenthar
