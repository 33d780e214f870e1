// The one context of a running game: its state, the port's lots, the hold, the star chart,
// the random source and, for the screens, the display.
#pragma once

#include <functional>

#include "core/game_state.h"
#include "core/random.h"

namespace quenthar {

class Display;

struct Game {
    explicit Game(RandomSource& random_source) : random(random_source) {}

    GameState state;
    PortLots port_lots{};
    CargoBays cargo_bays{};
    StarChart chart{};  // from the starport where the ship lies
    RandomSource& random;
    Display* display = nullptr;  // set while screens run; rules never touch it
    // Runs after every command and its end test; the soak checks the state's invariants here.
    std::function<void(const Game&)> after_command;
};

}  // namespace quenthar
