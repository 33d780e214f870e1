// The drydock's price and duration of a full hull repair.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace quenthar {

// 2.5 % of the balance per percent of damage, truncated toward zero; formed in 64 bits, so a
// large balance gets its full price.
std::int64_t repair_cost(std::int32_t credits, int hull_damage);

// 0.03 years per percent of damage.
float repair_time(int hull_damage);

// Repairs the hull: both clocks advance, the cost leaves the balance (which may go below 0
// and stops at the most negative 32-bit amount) and the damage is gone.
void repair_hull(Game& game, std::int64_t cost, float time);

}  // namespace quenthar
