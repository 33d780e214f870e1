/*
 * Refills game.chart from the compiled table for the port in game.state.current_port, so it is
 * stale once the ship moves.
 */
#include "navigation/chart.h"

namespace quenthar {

void compute_star_chart(Game& game) {
    const int here = game.state.current_port;
    for (int port = 0; port < kStarportCount; ++port) {
        if (port == here) continue;
        game.chart[static_cast<std::size_t>(port)] = chart_entry(here, port);
    }
}

}  // namespace quenthar
