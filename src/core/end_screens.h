// The screens that end a game: victory, the lease running out, and ruin on arrival.
#pragma once

#include "core/game.h"

namespace quenthar {

// The end test after a command: victory when the balance exceeds 999,999,999, then, whatever
// that did, the lease screen when 2.0 years or more are used.
void check_end_conditions(Game& game);

// Full-screen victory; after its key the run ends (phase PHASE_QUIT, quit_flag set).
void show_victory(Game& game);

// The lease has run out: renew for 2,000,000 credits when the balance allows, or quit;
// without the money, play again or quit.
void lease_expired(Game& game);

// The ship arrived broke: play again or quit.
void game_over(Game& game);

}  // namespace quenthar
