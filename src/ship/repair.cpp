#include "ship/repair.h"

#include "core/money.h"

namespace quenthar {

std::int64_t repair_cost(std::int32_t credits, int hull_damage) {
    // credits * damage * 0.025 exactly: integer division truncates toward zero like the rule.
    return static_cast<std::int64_t>(credits) * hull_damage / 40;
}

float repair_time(int hull_damage) { return static_cast<float>(hull_damage * 0.03); }

void repair_hull(Game& game, std::int64_t cost, float time) {
    GameState& state = game.state;
    accumulate(state.game_time, time);
    state.credits = add_credits(state.credits, -cost);
    state.hull_damage = 0;
    accumulate(state.lease_time, time);
}

}  // namespace quenthar
