// The crew's envy: the strike test and the rules of a salary negotiation.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace quenthar {

// Draws the strike threshold t = trunc(roll_range * random_fraction) + 1 (one draw).
int draw_strike_threshold(Game& game);

// A strike happens when (credits / salary) * 0.035 >= t, compared in integers so that exact
// ties count; a balance of 0 or less never strikes.
bool strike_called(std::int32_t credits, std::int32_t salary, int threshold);

// Draws d = trunc(roll_range * random_fraction) (one draw) and returns the demand
// salary + floor(salary * (d + 1) / 2), formed in 64 bits and saturated.
std::int32_t draw_salary_demand(Game& game);
std::int32_t salary_demand(std::int32_t salary, int draw);

// The first offer is accepted from the current salary up; every later one only from the
// demand up (the second bound, salary + (demand - salary/10) * attempts, lies above it).
bool offer_accepted(std::int64_t offer, std::int32_t demand, std::int32_t salary,
                    std::int32_t attempts);

}  // namespace quenthar
