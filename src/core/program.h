// The program's loops: phases (new game, playing, quit) and the turns at a starport.
#pragma once

#include "core/game.h"
#include "screen/display.h"

namespace quenthar {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitNoDisplay = 1;     // the terminal cannot play the game
inline constexpr int kExitTerminalLost = 2;  // the terminal went away during play

// Opens the display, runs the phase loop until the player is done and closes the display.
// A game whose phase is still 0 starts with a new game; a prepared one (phase
// PHASE_PLAYING) goes straight to its turns, on the full screen or in plain text. Returns the
// process's exit status.
int run_game(Game& game, const Pauses& pauses, Form form = Form::kFullScreen);

// The loops of run_game on a display that is already open.
int run_game_on(Game& game, Display& display);

// Turns until quit_flag is set: status bar, main window, menu, one command, end test.
void turn_loop(Game& game);

}  // namespace quenthar
