#include "ship/shipyard.h"

#include "core/money.h"
#include "data/engines.h"

namespace quenthar {

UpgradeRefusal check_upgrade(const GameState& state, int choice) {
    if (choice == state.engine) return UpgradeRefusal::kAlreadyFitted;
    if (choice < state.engine) return UpgradeRefusal::kDowngrade;
    // A balance equal to the price is not enough.
    if (engine_packages[static_cast<std::size_t>(choice)].price >= state.credits) {
        return UpgradeRefusal::kInsufficientCredits;
    }
    return UpgradeRefusal::kNone;
}

void fit_engine(GameState& state, int choice) {
    const EnginePackage& package = engine_packages[static_cast<std::size_t>(choice)];
    state.credits = add_credits(state.credits, -static_cast<std::int64_t>(package.price));
    state.cargo_capacity = package.capacity;
    state.engine = static_cast<std::int16_t>(choice);
    accumulate(state.lease_time, kUpgradeYears);
    accumulate(state.game_time, kUpgradeYears);
}

double engine_speed(int package) {
    // Light speed held as a float, divided by itself times the rate: 1 / years_per_ly.
    constexpr float kLightSpeed = 299'792'458.0f;
    const double rate = engine_packages[static_cast<std::size_t>(package)].years_per_ly;
    return static_cast<double>(kLightSpeed) / (rate * static_cast<double>(kLightSpeed));
}

}  // namespace quenthar
