// The invariants the game state keeps after every command, as the soak checks them.
#pragma once

#include <string>
#include <vector>

#include "core/game.h"

namespace quenthar::soak {

// Every broken invariant of the state, in words; empty when all hold.
std::vector<std::string> broken_invariants(const Game& game);

}  // namespace quenthar::soak
