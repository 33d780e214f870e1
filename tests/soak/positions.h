// Where the soak's games begin: a table of prepared positions that reach the corners of the
// game (a fortune, strikes, a wrecked hull, the lease's end, ruin on arrival, a full hold, the
// fastest engine, the amounts the money rules stop at), and the shipped program's own start.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace quenthar::soak {

struct StartingPosition {
    const char* name;
    bool introduction;                 // start as the shipped program does, options unused
    std::vector<std::string> options;  // position options, as the test driver takes them
};

std::span<const StartingPosition> starting_positions();

// The test driver's command line that sets the position up (its random draws aside).
std::string driver_command(const StartingPosition& position);

}  // namespace quenthar::soak
