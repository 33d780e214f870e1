#include "core/new_game.h"

#include "data/engines.h"
#include "market/pricing.h"
#include "navigation/chart.h"

namespace quenthar {

void reset_for_new_game(Game& game) {
    GameState& state = game.state;
    state.credits = kStartingCredits;
    state.game_time = 0.0f;
    state.lease_time = 0.0f;
    state.current_port = kSolIndex;
    state.free_bays = kCargoBayCount;
    state.crew_salary = kStartingSalary;
    state.cargo_capacity = engine_packages[0].capacity;
    state.hull_damage = 0;
    state.total_distance = 0.0f;
    state.engine = 0;
    state.roll_range = static_cast<std::int16_t>(roll_below(game.random, kRollRangeLimit) + 1);
    generate_market(game);
    compute_star_chart(game);
    // Only the commodity is reset; the other fields of an empty bay mean nothing.
    for (CargoLot& bay : game.cargo_bays) bay.commodity = kNoCommodity;
}

}  // namespace quenthar
