// Setting up a game: the starting position and, in the first game of a run, the introduction.
#pragma once

#include "core/game.h"

namespace quenthar {

inline constexpr std::int32_t kStartingCredits = 2'000'000;
inline constexpr std::int32_t kStartingSalary = 500'000;  // credits per year
inline constexpr int kRollRangeLimit = 500;

// The starting position at Sol: scalars, then roll_range (the game's first draw), the first
// market, the chart from Sol and an empty hold. Leaves phase, quit_flag and games_played.
void reset_for_new_game(Game& game);

// reset_for_new_game, then the two introduction pages while games_played is 0, then phase
// PHASE_PLAYING. Needs the display.
void new_game(Game& game);

}  // namespace quenthar
