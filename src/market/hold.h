// Queries over the hold and the port's lots.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace quenthar {

// Tons aboard: the sum over the filled bays.
std::int32_t cargo_weight(const Game& game);

// The lowest empty bay, or -1 when all twenty are filled.
int find_free_bay(const Game& game);

// The lowest empty port lot, or -1 when all eight hold cargo.
int find_free_lot(const Game& game);

}  // namespace quenthar
