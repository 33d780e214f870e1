/*
 * Builds a chosen game position from pairs of option words in two stages. The first checks the
 * option names and the starport index and stores the other values as plain text in a Position. The
 * second resets a game, moves it to the port, and parses each stored value as it is written into
 * the game. Totals that depend on bays and lots are worked out last, from the finished tables.
 */
#include "prepared_position.h"

#include <cstdint>
#include <sstream>

#include "core/new_game.h"
#include "data/engines.h"
#include "market/pricing.h"
#include "navigation/chart.h"

namespace quenthar::support {

namespace {

// stof stops at the first character it cannot use, so the consumed length is compared with the
// whole text: "1.5x" reads 1.5 with used 3 of 4 and falls through to the throw.
float real_number(const std::string& text) {
    std::size_t used = 0;
    try {
        const float value = std::stof(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw UsageError("not a number: " + text);
}

int index_in(const std::string& text, int count) {
    return static_cast<int>(whole_number(text, 0, count - 1));
}

// The bounds are checked in 64 bits before narrowing, so 2147483648 is refused rather than
// wrapped. Negative amounts pass.
std::int32_t money(const std::string& text) {
    return static_cast<std::int32_t>(whole_number(text, INT32_MIN, INT32_MAX));
}

// COMMODITY:TONS:VALUE:PERCENT, the part of a lot that port lots and bays share.
CargoLot cargo(const std::vector<std::string>& fields) {
    CargoLot lot;
    // Field 0 is the slot index and is left to the caller, which must also have checked that
    // fields 1 to 4 exist.
    lot.commodity = index_in(fields[1], kCommodityCount);
    lot.tons = money(fields[2]);
    lot.value = money(fields[3]);
    lot.percent = money(fields[4]);
    return lot;
}

void fill_bay(Game& game, const std::string& text) {
    const std::vector<std::string> fields = split(text, ':');
    if (fields.size() != 6 && fields.size() != 7) throw UsageError("bad --bay: " + text);
    CargoLot bay = cargo(fields);
    bay.origin_port = index_in(fields[5], kStarportCount);
    if (fields.size() == 7) {
        if (fields[6] != "bought") throw UsageError("bad --bay flag: " + fields[6]);
        bay.bought_here = true;
    }
    // The slot is written only after every field has parsed, so a bad field leaves the bay as it
    // was.
    game.cargo_bays[static_cast<std::size_t>(index_in(fields[0], kCargoBayCount))] = bay;
}

void fill_lot(Game& game, const std::string& text) {
    const std::vector<std::string> fields = split(text, ':');
    if (fields.size() != 5) throw UsageError("bad --lot: " + text);
    game.port_lots[static_cast<std::size_t>(index_in(fields[0], kPortLotCount))] = cargo(fields);
}

// Counting from the tables rather than per option means that filling bay 3 twice takes one free
// bay, not two. It must run after the last change.
void count_cargo(Game& game) {
    GameState& state = game.state;
    state.free_bays = 0;
    for (const CargoLot& bay : game.cargo_bays) state.free_bays += bay.empty() ? 1 : 0;
    state.lots_left = 0;
    for (const CargoLot& lot : game.port_lots) state.lots_left += lot.empty() ? 0 : 1;
}

// Each name here needs a branch in apply_option; a branch whose name is not listed is never
// reached through add_option. --port is kept apart because it has its own field in Position.
constexpr const char* kStateOptions[] = {
    "--credits",    "--damage",   "--salary", "--roll-range", "--games-played", "--game-time",
    "--lease-time", "--distance", "--engine", "--bay",        "--lot",          "--empty-lot"};

}  // namespace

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

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    // An empty part between separators is kept, but one after a final separator is not: "1::2"
    // gives three parts, "1:2:" gives two, and empty text gives none.
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

bool is_position_option(const std::string& name) {
    if (name == "--port") return true;
    for (const char* option : kStateOptions) {
        if (name == option) return true;
    }
    return false;
}

// A repeated --port replaces the earlier one. Other repeats are all stored, and the later one wins
// where both set the same field.
void add_option(Position& position, const std::string& name, const std::string& value) {
    if (!is_position_option(name)) throw UsageError("unknown option " + name);
    if (name == "--port") {
        position.port = index_in(value, kStarportCount);
    } else {
        position.changes.emplace_back(name, value);
    }
}

Position position_from(const std::vector<std::string>& words) {
    if (words.size() % 2 != 0) throw UsageError("an option without its value");
    Position position;
    for (std::size_t i = 0; i < words.size(); i += 2) add_option(position, words[i], words[i + 1]);
    return position;
}

void apply_option(Game& game, const std::string& name, const std::string& value) {
    GameState& state = game.state;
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
        state.engine = static_cast<std::int16_t>(index_in(value, kEngineCount));
        // The capacity is taken from the same table entry, so it cannot disagree with the engine
        // just set.
        state.cargo_capacity = engine_packages[static_cast<std::size_t>(state.engine)].capacity;
    } else if (name == "--bay") {
        fill_bay(game, value);
    } else if (name == "--lot") {
        fill_lot(game, value);
    } else if (name == "--empty-lot") {
        game.port_lots[static_cast<std::size_t>(index_in(value, kPortLotCount))] = CargoLot{};
    } else {
        throw UsageError("unknown option " + name);
    }
}

void prepare_position(Game& game, const Position& position) {
    reset_for_new_game(game);
    if (position.port.has_value()) {
        // The port comes first because the chart is worked out from current_port. The market is
        // drawn before the changes are applied, so --lot and --empty-lot edit the chosen port's
        // lots.
        game.state.current_port = *position.port;
        generate_market(game);
        compute_star_chart(game);
    }
    for (const auto& [name, value] : position.changes) apply_option(game, name, value);
    count_cargo(game);
    game.state.phase = PHASE_PLAYING;
}

}  // namespace quenthar::support
