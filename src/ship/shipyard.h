// The shipyard's rules for fitting a faster engine package.
#pragma once

#include "core/game.h"

namespace quenthar {

inline constexpr double kUpgradeYears = 0.04;  // time in the shipyard per upgrade

enum class UpgradeRefusal { kNone, kAlreadyFitted, kDowngrade, kInsufficientCredits };

// Tests the choice (a package index 0..6) in the shipyard's order; kNone means it can be bought.
UpgradeRefusal check_upgrade(const GameState& state, int choice);

// Fits the package: pays its price, takes its capacity and the upgrade time.
void fit_engine(GameState& state, int choice);

// The package's speed as a multiple of light speed, 1 / years_per_ly.
double engine_speed(int package);

}  // namespace quenthar
