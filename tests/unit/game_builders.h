// Small helpers that put a game into a chosen position for a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/game.h"
#include "data/commodities.h"
#include "scripted_random.h"

namespace quenthar::test {

// A game whose every random number comes from a script.
class ScriptedGameTest : public ::testing::Test {
protected:
    ScriptedRandom random;
    Game game{random};
    GameState& state = game.state;
};

// A filled lot or bay; the other fields keep their defaults.
inline CargoLot cargo(int commodity, std::int32_t tons, std::int32_t value, std::int32_t percent) {
    CargoLot lot;
    lot.commodity = commodity;
    lot.tons = tons;
    lot.value = value;
    lot.percent = percent;
    return lot;
}

template <typename Lots>
int count_empty(const Lots& lots) {
    int empty = 0;
    for (const CargoLot& lot : lots) empty += lot.empty() ? 1 : 0;
    return empty;
}

// Sets free_bays and lots_left from what the bays and lots hold.
inline void recount(Game& game) {
    game.state.free_bays = static_cast<std::int16_t>(count_empty(game.cargo_bays));
    game.state.lots_left = kPortLotCount - count_empty(game.port_lots);
}

// The draws of one market slot: the commodity, d1, d2, then one die face per lot die.
inline std::vector<int> slot_draws(int commodity, int d1, int d2,
                                   std::initializer_list<int> faces) {
    std::vector<int> draws{draw_for(commodity, kCommodityCount), draw_for(d1, 6), draw_for(d2, 6)};
    for (int face : faces) draws.push_back(die_face(face));
    return draws;
}

// Draws for slots filled, in order, with one-die commodities at d1 = d2 = 0 and a face of 1.
inline std::vector<int> filler_draws(std::initializer_list<int> one_die_commodities) {
    std::vector<int> draws;
    for (int commodity : one_die_commodities) {
        const std::vector<int> slot = slot_draws(commodity, 0, 0, {1});
        draws.insert(draws.end(), slot.begin(), slot.end());
    }
    return draws;
}

}  // namespace quenthar::test
