/*
 * Holds the arithmetic of strikes and pay demands, apart from the screens that use it.
 */
#include "ship/crew.h"

#include "core/money.h"

namespace quenthar {

int draw_strike_threshold(Game& game) { return roll_below(game.random, game.state.roll_range) + 1; }

bool strike_called(std::int32_t credits, std::int32_t salary, int threshold) {
    if (salary < 1) salary = 1;  // the negotiation keeps it at 1 or more; never divide by 0
    // The quotient is truncated before scaling: threshold 1 needs a ratio of 29, since 35 * 28 is
    // only 980.
    const std::int64_t ratio = credits / salary;
    return 35 * ratio >= 1000 * static_cast<std::int64_t>(threshold);
}

std::int32_t salary_demand(std::int32_t salary, int draw) {
    const std::int64_t base = salary;
    // Salary 101 with draw 2 gives 101 + 303 / 2 = 252.
    return saturate_i32(base + base * (draw + 1) / 2);
}

std::int32_t draw_salary_demand(Game& game) {
    const int draw = roll_below(game.random, game.state.roll_range);
    return salary_demand(game.state.crew_salary, draw);
}

bool offer_accepted(std::int64_t offer, std::int32_t demand, std::int32_t salary,
                    std::int32_t attempts) {
    if (offer >= demand) return true;
    const std::int64_t step = static_cast<std::int64_t>(demand) - salary / 10;
    // With attempts at 0 this bound is the current salary itself.
    return offer >= static_cast<std::int64_t>(salary) + step * attempts;
}

}  // namespace quenthar
