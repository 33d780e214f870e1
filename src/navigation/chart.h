// Distances and bearings from the starport where the ship lies.
#pragma once

#include "core/game.h"

namespace quenthar {

// Distance and bearing from starport `from` to starport `to`: the bearing is truncated to
// whole degrees before the quadrant is corrected, as the navigators have always done it.
ChartEntry chart_entry(int from, int to);

// Recomputes game.chart for every starport but the current one, whose entry keeps its old
// values (nothing reads it).
void compute_star_chart(Game& game);

}  // namespace quenthar
