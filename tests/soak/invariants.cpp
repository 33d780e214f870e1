/*
 * Recounts the bays and lots of a Game and compares them with the totals it stores, then checks
 * that its ship, clocks, salary and port hold possible values. The three checks append to one
 * shared list and do not stop at the first contradiction, so one call can report several. An empty
 * list means that the state is consistent.
 */
#include "invariants.h"

#include <set>

#include "data/engines.h"
#include "market/hold.h"

namespace quenthar::soak {

namespace {

// The parameter is generic so that the cargo bays and the port lots can share one count.
int count_empty(const auto& lots) {
    int empty = 0;
    for (const CargoLot& lot : lots) empty += lot.empty() ? 1 : 0;
    return empty;
}

void check_hold_and_port(const Game& game, std::vector<std::string>& broken) {
    const GameState& state = game.state;
    if (state.free_bays != count_empty(game.cargo_bays)) {
        broken.push_back("free_bays " + std::to_string(state.free_bays) + " but " +
                         std::to_string(count_empty(game.cargo_bays)) + " empty bays");
    }
    const int filled_lots = kPortLotCount - count_empty(game.port_lots);
    if (state.lots_left != filled_lots) {
        broken.push_back("lots_left " + std::to_string(state.lots_left) + " but " +
                         std::to_string(filled_lots) + " filled lots");
    }
    std::set<int> kinds;
    for (const CargoLot& lot : game.port_lots) {
        // Empty lots are skipped before the insert, so their commodity value never counts as a
        // duplicate. The insert reports false for a kind already seen, so three lots of one
        // commodity give two messages.
        if (!lot.empty() && !kinds.insert(lot.commodity).second) {
            broken.push_back("commodity " + std::to_string(lot.commodity) + " twice in port");
        }
    }
    int flagged = 0;
    for (const CargoLot& bay : game.cargo_bays) flagged += !bay.empty() && bay.bought_here ? 1 : 0;
    // Empty lots may outnumber the flagged bays but not the reverse: two flagged bays with three
    // empty lots pass, three with two do not.
    if (flagged > count_empty(game.port_lots)) {
        broken.push_back(std::to_string(flagged) + " bays bought here but only " +
                         std::to_string(count_empty(game.port_lots)) + " empty lots");
    }
}

void check_ship(const Game& game, std::vector<std::string>& broken) {
    const GameState& state = game.state;
    if (state.hull_damage < 0 || state.hull_damage > 100) {
        broken.push_back("hull damage " + std::to_string(state.hull_damage));
    }
    if (state.engine < 0 || state.engine >= kEngineCount) {
        broken.push_back("engine " + std::to_string(state.engine));
        // The engine is an index into engine_packages below, so a bad one must end the check here;
        // the capacity and weight checks are then skipped.
        return;
    }
    if (state.cargo_capacity != engine_packages[static_cast<std::size_t>(state.engine)].capacity) {
        broken.push_back("capacity " + std::to_string(state.cargo_capacity) +
                         " does not match the fitted engine");
    }
    // A hold filled exactly to capacity is allowed.
    if (cargo_weight(game) > state.cargo_capacity) {
        broken.push_back("cargo weight " + std::to_string(cargo_weight(game)) + " over capacity");
    }
}

void check_clocks_and_crew(const Game& game, std::vector<std::string>& broken) {
    const GameState& state = game.state;
    // Equal times pass; only a lease time later than the game time is broken.
    if (state.lease_time > state.game_time) {
        broken.push_back("lease time " + std::to_string(state.lease_time) + " past game time " +
                         std::to_string(state.game_time));
    }
    if (state.crew_salary < 1) broken.push_back("salary " + std::to_string(state.crew_salary));
    if (state.current_port < 0 || state.current_port >= kStarportCount) {
        broken.push_back("port " + std::to_string(state.current_port));
    }
}

}  // namespace

std::vector<std::string> broken_invariants(const Game& game) {
    std::vector<std::string> broken;
    check_hold_and_port(game, broken);
    check_ship(game, broken);
    check_clocks_and_crew(game, broken);
    return broken;
}

}  // namespace quenthar::soak
