// Everything that changes during a run: the game state record, the port's lots and the hold.
#pragma once

#include <array>
#include <cstdint>

#include "data/commodities.h"
#include "data/starports.h"

namespace quenthar {

inline constexpr std::int32_t PHASE_NEW_GAME = 1;
inline constexpr std::int32_t PHASE_PLAYING = 2;
inline constexpr std::int32_t PHASE_QUIT = 3;

inline constexpr int kPortLotCount = 8;
inline constexpr int kCargoBayCount = 20;

// Marks an empty lot or bay.
inline constexpr std::int32_t kNoCommodity = -1;

// One lot of cargo: a lot offered in port, or the contents of a cargo bay.
struct CargoLot {
    std::int32_t commodity = kNoCommodity;
    std::int32_t tons = 0;
    std::int32_t value = 0;        // credits for the whole lot at `percent`
    std::int32_t percent = 0;      // 40..400
    std::int32_t origin_port = 0;  // bays only: where it was bought
    bool bought_here = false;      // bays only: bought at this starport during this visit

    bool empty() const { return commodity == kNoCommodity; }
};

struct GameState {
    std::int32_t credits = 0;
    float game_time = 0.0f;   // years since the game began
    float lease_time = 0.0f;  // years used on the current lease
    std::int16_t free_bays = 0;
    float total_distance = 0.0f;   // light-years travelled this game
    std::int32_t crew_salary = 0;  // credits per year
    std::int16_t roll_range = 0;   // 1..500, drawn once per game
    std::int16_t hull_damage = 0;  // percent, 0..100
    std::int32_t lots_left = 0;    // port lots holding cargo
    std::int32_t current_port = 0;
    std::int16_t engine = 0;
    std::int32_t cargo_capacity = 0;  // tons
    std::int32_t phase = 0;
    bool quit_flag = false;
    std::int32_t games_played = 0;  // games started by a play-again answer
    std::int32_t screen_cols = 0;
    std::int32_t screen_rows = 0;
    std::array<std::int32_t, kTradeClassCount> class_weights{};
};

// Distance and bearing of one starport from the starport where the ship lies.
struct ChartEntry {
    float distance = 0.0f;       // light-years
    std::int32_t direction = 0;  // whole degrees, 0..359
};

using PortLots = std::array<CargoLot, kPortLotCount>;
using CargoBays = std::array<CargoLot, kCargoBayCount>;
using StarChart = std::array<ChartEntry, kStarportCount>;

}  // namespace quenthar
