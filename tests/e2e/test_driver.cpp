// Runs the real game from a prepared position, for the end-to-end tests: the same turn loop,
// screens and terminal handling as the shipped program, with a chosen random source, short
// pauses and a state set up from the command line.
//
//   --seed N              seed of the random source (default 1, so runs repeat)
//   --script R1,R2,...    the random source returns these numbers (each 0..32767) in order,
//                         then goes on with the generator seeded by --seed
//   --play-script R1,...  the same, but from the prepared position on: the draws of setting
//                         up the game (roll_range, markets) come first from --script or the
//                         seeded generator, then these numbers feed play (strike tests,
//                         salary demands, ...); without --intro only
//   --popup-ms N          how long a pop-up message stays (default 0)
//   --notice-ms N         how long the invalid-command notice stays (default 0)
//   --intro               start as the shipped program does, with a new game and, while
//                         --games-played is 0, the introduction; other state options are
//                         then overwritten by the new game
//
// Without --intro the game is set up as a new game at Sol (roll_range, then Sol's market are
// drawn) and then changed by:
//   --credits N  --damage PERCENT  --salary N  --roll-range N  --games-played N
//   --game-time YEARS  --lease-time YEARS  --distance LIGHT_YEARS
//   --port I              starport index 0..10; draws that starport's market and charts from it
//   --engine I            engine package index 0..6, with its cargo capacity
//   --bay I:COMMODITY:TONS:VALUE:PERCENT:ORIGIN[:bought]   fills bay index I (0..19)
//   --lot I:COMMODITY:TONS:VALUE:PERCENT                   fills port lot index I (0..7)
//   --empty-lot I         empties port lot index I
// Indices are those of the game's tables (the player sees index + 1). The free bays and the
// lots left are counted from the result. Options apply in the order given, --port first.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/new_game.h"
#include "core/program.h"
#include "data/engines.h"
#include "market/pricing.h"
#include "navigation/chart.h"

namespace {

using quenthar::CargoLot;
using quenthar::Game;

constexpr int kUsageError = 64;

// Numbers from a list first, then from a seeded generator.
class ScriptedRandom final : public quenthar::RandomSource {
public:
    ScriptedRandom(std::vector<int> script, std::uint64_t seed)
        : script_(std::move(script)), fallback_(seed) {}
    int next() override {
        if (position_ < script_.size()) return script_[position_++];
        return fallback_.next();
    }
    // Replaces what is left of the script: these numbers come next.
    void continue_with(std::vector<int> script) {
        script_ = std::move(script);
        position_ = 0;
    }

private:
    std::vector<int> script_;
    std::size_t position_ = 0;
    quenthar::SeededRandom fallback_;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long whole_number(const std::string& text, long long low, long long high) {
    std::size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        throw UsageError("not a number: " + text);
    }
    if (used != text.size() || value < low || value > high) {
        throw UsageError("out of range " + std::to_string(low) + ".." + std::to_string(high) +
                         ": " + text);
    }
    return value;
}

float real_number(const std::string& text) {
    std::size_t used = 0;
    try {
        const float value = std::stof(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw UsageError("not a number: " + text);
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

int index_in(const std::string& text, int count) {
    return static_cast<int>(whole_number(text, 0, count - 1));
}

std::int32_t money(const std::string& text) {
    return static_cast<std::int32_t>(whole_number(text, INT32_MIN, INT32_MAX));
}

// COMMODITY:TONS:VALUE:PERCENT, the part of a lot that port lots and bays share.
CargoLot cargo(const std::vector<std::string>& fields) {
    CargoLot lot;
    lot.commodity = index_in(fields[1], quenthar::kCommodityCount);
    lot.tons = money(fields[2]);
    lot.value = money(fields[3]);
    lot.percent = money(fields[4]);
    return lot;
}

void fill_bay(Game& game, const std::string& text) {
    const std::vector<std::string> fields = split(text, ':');
    if (fields.size() != 6 && fields.size() != 7) throw UsageError("bad --bay: " + text);
    CargoLot bay = cargo(fields);
    bay.origin_port = index_in(fields[5], quenthar::kStarportCount);
    if (fields.size() == 7) {
        if (fields[6] != "bought") throw UsageError("bad --bay flag: " + fields[6]);
        bay.bought_here = true;
    }
    game.cargo_bays[static_cast<std::size_t>(index_in(fields[0], quenthar::kCargoBayCount))] = bay;
}

void fill_lot(Game& game, const std::string& text) {
    const std::vector<std::string> fields = split(text, ':');
    if (fields.size() != 5) throw UsageError("bad --lot: " + text);
    game.port_lots[static_cast<std::size_t>(index_in(fields[0], quenthar::kPortLotCount))] =
        cargo(fields);
}

void count_cargo(Game& game) {
    quenthar::GameState& state = game.state;
    state.free_bays = 0;
    for (const CargoLot& bay : game.cargo_bays) state.free_bays += bay.empty() ? 1 : 0;
    state.lots_left = 0;
    for (const CargoLot& lot : game.port_lots) state.lots_left += lot.empty() ? 0 : 1;
}

std::vector<int> random_numbers(const std::string& text) {
    std::vector<int> numbers;
    for (const std::string& part : split(text, ',')) {
        numbers.push_back(static_cast<int>(whole_number(part, 0, quenthar::kRandomLimit - 1)));
    }
    return numbers;
}

struct Options {
    std::uint64_t seed = 1;
    std::optional<std::vector<int>> script;
    std::optional<std::vector<int>> play_script;
    quenthar::Pauses pauses{0, 0};
    bool intro = false;
    std::optional<int> port;
    std::vector<std::pair<std::string, std::string>> changes;  // state options, in order
};

Options read_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--intro") {
            options.intro = true;
            continue;
        }
        if (i + 1 >= argc) throw UsageError("missing value for " + name);
        const std::string value = argv[++i];
        if (name == "--seed") {
            options.seed = static_cast<std::uint64_t>(whole_number(value, 0, INT64_MAX));
        } else if (name == "--script") {
            options.script = random_numbers(value);
        } else if (name == "--play-script") {
            options.play_script = random_numbers(value);
        } else if (name == "--popup-ms") {
            options.pauses.popup_ms = static_cast<int>(whole_number(value, 0, 60'000));
        } else if (name == "--notice-ms") {
            options.pauses.notice_ms = static_cast<int>(whole_number(value, 0, 60'000));
        } else if (name == "--port") {
            options.port = index_in(value, quenthar::kStarportCount);
        } else {
            options.changes.emplace_back(name, value);
        }
    }
    return options;
}

void apply(Game& game, const std::string& name, const std::string& value) {
    quenthar::GameState& state = game.state;
    if (name == "--credits") {
        state.credits = money(value);
    } else if (name == "--damage") {
        state.hull_damage = static_cast<std::int16_t>(whole_number(value, 0, 100));
    } else if (name == "--salary") {
        state.crew_salary = money(value);
    } else if (name == "--roll-range") {
        state.roll_range = static_cast<std::int16_t>(whole_number(value, 1, 500));
    } else if (name == "--games-played") {
        state.games_played = money(value);
    } else if (name == "--game-time") {
        state.game_time = real_number(value);
    } else if (name == "--lease-time") {
        state.lease_time = real_number(value);
    } else if (name == "--distance") {
        state.total_distance = real_number(value);
    } else if (name == "--engine") {
        state.engine = static_cast<std::int16_t>(index_in(value, quenthar::kEngineCount));
        state.cargo_capacity =
            quenthar::engine_packages[static_cast<std::size_t>(state.engine)].capacity;
    } else if (name == "--bay") {
        fill_bay(game, value);
    } else if (name == "--lot") {
        fill_lot(game, value);
    } else if (name == "--empty-lot") {
        game.port_lots[static_cast<std::size_t>(index_in(value, quenthar::kPortLotCount))] =
            CargoLot{};
    } else {
        throw UsageError("unknown option " + name);
    }
}

void prepare(Game& game, const Options& options) {
    if (options.intro) {
        for (const auto& [name, value] : options.changes) {
            if (name == "--games-played") apply(game, name, value);
        }
        return;  // phase 0: the program starts with a new game
    }
    quenthar::reset_for_new_game(game);
    if (options.port.has_value()) {
        game.state.current_port = *options.port;
        quenthar::generate_market(game);
        quenthar::compute_star_chart(game);
    }
    for (const auto& [name, value] : options.changes) apply(game, name, value);
    count_cargo(game);
    game.state.phase = quenthar::PHASE_PLAYING;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");  // as the shipped program: the user's thousands separator
    Options options;
    try {
        options = read_options(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quenthar_test_driver: %s\n", error.what());
        return kUsageError;
    }
    ScriptedRandom random(options.script.value_or(std::vector<int>{}), options.seed);
    Game game(random);
    try {
        prepare(game, options);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quenthar_test_driver: %s\n", error.what());
        return kUsageError;
    }
    if (options.play_script.has_value()) random.continue_with(*options.play_script);
    return quenthar::run_game(game, options.pauses);
}
