#include "navigation/chart.h"

#include <cmath>

namespace quenthar {

namespace {

constexpr double kPi = 3.141592653589793;

int bearing_degrees(double dx, double dy) {
    int angle = 0;
    if (dx != 0.0) {
        angle = static_cast<int>(std::atan(dy / dx) * 180.0 / kPi);  // -90..90, truncated here
    } else {
        angle = dy > 0.0 ? 90 : 270;
    }
    if (dx < 0.0) angle += 180;
    if (angle < 0) angle += 360;
    return angle;
}

}  // namespace

ChartEntry chart_entry(int from, int to) {
    const Starport& origin = starports[static_cast<std::size_t>(from)];
    const Starport& target = starports[static_cast<std::size_t>(to)];
    const double dx = static_cast<double>(target.x) - static_cast<double>(origin.x);
    const double dy = static_cast<double>(target.y) - static_cast<double>(origin.y);
    return {static_cast<float>(std::sqrt(dx * dx + dy * dy)), bearing_degrees(dx, dy)};
}

void compute_star_chart(Game& game) {
    const int here = game.state.current_port;
    for (int port = 0; port < kStarportCount; ++port) {
        if (port == here) continue;
        game.chart[static_cast<std::size_t>(port)] = chart_entry(here, port);
    }
}

}  // namespace quenthar
