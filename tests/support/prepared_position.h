// Prepared positions: a new game at Sol changed by options such as "--credits 5000000". The
// test driver takes them on its command line and the random-play soak starts games from a
// table of them, so a position that fails in the soak can be replayed in the driver.
//
//   --credits N  --damage PERCENT  --salary N  --roll-range N  --games-played N
//   --game-time YEARS  --lease-time YEARS  --distance LIGHT_YEARS
//   --port I              starport index 0..10; draws that starport's market and charts from it
//   --engine I            engine package index 0..6, with its cargo capacity
//   --bay I:COMMODITY:TONS:VALUE:PERCENT:ORIGIN[:bought]   fills bay index I (0..19)
//   --lot I:COMMODITY:TONS:VALUE:PERCENT                   fills port lot index I (0..7)
//   --empty-lot I         empties port lot index I
//
// Indices are those of the game's tables (the player sees index + 1). The free bays and the
// lots left are counted from the result. Options apply in the order given, --port first.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"

namespace quenthar::support {

// A malformed option or value.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Position {
    std::optional<int> port;
    std::vector<std::pair<std::string, std::string>> changes;  // in the order given
};

// The whole number that is all of `text`, in low..high; throws UsageError.
long long whole_number(const std::string& text, long long low, long long high);

// The parts of `text` between separators.
std::vector<std::string> split(const std::string& text, char separator);

// Whether `name` is one of the options above.
bool is_position_option(const std::string& name);

// Adds one option to the position; throws UsageError for a bad starport index.
void add_option(Position& position, const std::string& name, const std::string& value);

// The position of a list of names and values ("--credits", "5000000", ...).
Position position_from(const std::vector<std::string>& words);

// Applies one state option other than --port to the game; throws UsageError.
void apply_option(Game& game, const std::string& name, const std::string& value);

// Sets the game up as a new game at Sol (roll_range and Sol's market are drawn from its random
// source), moves it to the port, applies the changes, counts bays and lots and sets phase
// PHASE_PLAYING. Throws UsageError for a bad option; the game is then half made.
void prepare_position(Game& game, const Position& position);

}  // namespace quenthar::support
