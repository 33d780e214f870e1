// Distances and bearings between the starports. The starports never move, so the whole chart
// is worked out while the game is compiled.
#pragma once

#include <array>

#include "core/exact_math.h"
#include "core/game.h"
#include "core/game_state.h"
#include "data/starports.h"

namespace quenthar {

namespace chart_detail {

constexpr double kPi = 3.141592653589793;

// Whole degrees 0..359: the angle is truncated toward zero before the quadrant is corrected,
// as the navigators have always done it.
constexpr int bearing_degrees(double dx, double dy) {
    int angle = 0;
    if (dx != 0.0) {
        const auto radians = static_cast<double>(exact::arc_tangent(dy / dx));
        angle = static_cast<int>(radians * 180.0 / kPi);  // -90..90, truncated here
    } else {
        angle = dy > 0.0 ? 90 : 270;
    }
    if (dx < 0.0) angle += 180;
    if (angle < 0) angle += 360;
    return angle;
}

constexpr ChartEntry compute_entry(int from, int to) {
    const Starport& origin = starports[static_cast<std::size_t>(from)];
    const Starport& target = starports[static_cast<std::size_t>(to)];
    const double dx = static_cast<double>(target.x) - static_cast<double>(origin.x);
    const double dy = static_cast<double>(target.y) - static_cast<double>(origin.y);
    const double squared = dx * dx + dy * dy;
    const auto distance = static_cast<double>(exact::square_root(squared));
    return {static_cast<float>(distance), bearing_degrees(dx, dy)};
}

using ChartTable = std::array<StarChart, kStarportCount>;

constexpr ChartTable compute_table() {
    ChartTable table{};
    for (int from = 0; from < kStarportCount; ++from) {
        for (int to = 0; to < kStarportCount; ++to) {
            if (from == to) continue;
            table[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)] =
                compute_entry(from, to);
        }
    }
    return table;
}

inline constexpr ChartTable kTable = compute_table();

}  // namespace chart_detail

// Distance and bearing from starport `from` to starport `to` (different starports).
constexpr ChartEntry chart_entry(int from, int to) {
    return chart_detail::kTable[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

// Recomputes game.chart for every starport but the current one, whose entry keeps its old
// values (nothing reads it).
void compute_star_chart(Game& game);

}  // namespace quenthar
