// The star map and travel between starports.
#pragma once

#include "core/game.h"

namespace quenthar {

// Draws the "[Starports]" table from the current chart and shows it; reads no key.
void show_star_map(Game& game);

// "M": the star map with "Press any key".
void show_star_map_and_wait(Game& game);

// "T": the star map, the destination prompt, the trip and the arrival.
void travel(Game& game);

}  // namespace quenthar
