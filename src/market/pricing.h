// Market rules: trade-class weights, the price percent of a commodity at the current starport,
// the value of a lot, fresh markets on arrival and the appraisal of the cargo aboard.
#pragma once

#include <array>
#include <cstdint>

#include "core/game.h"

namespace quenthar {

// class_mask / 2^(7-i) for i = 0..5: a division of the whole mask, not a bit test.
std::array<std::int32_t, kTradeClassCount> class_weights_for(std::int32_t class_mask);

// Multiplier k times 100, rounded half away from zero: 40, 50, 70, ... 400.
std::int32_t percent_for_index(int price_index);

// Draws d1 then d2 (two random numbers) and returns the percent of commodity `c` under the
// weights in state.class_weights.
std::int32_t draw_price_percent(Game& game, int commodity);

// trunc(tons * base price * percent / 100), exact in 64 bits and saturated into 32 bits.
std::int32_t lot_value(std::int32_t tons, int commodity, std::int32_t percent);

// True when one of the eight port lots holds the commodity.
bool lot_in_port(const Game& game, int commodity);

// Writes the percent of the first port lot holding the commodity; leaves `percent` alone when
// no lot holds it.
void lot_percent(const Game& game, int commodity, std::int32_t& percent);

// Fills all eight port lots for the current starport (different commodities, tons capped at
// the cargo capacity) and sets lots_left to 8. Draws per slot: commodity until accepted, d1,
// d2, one die per lot die.
void generate_market(Game& game);

// Prices every filled bay at the current starport: the port's own percent for a commodity it
// offers, else a fresh draw for that bay; clears bought_here. Run after generate_market.
void appraise_cargo(Game& game);

}  // namespace quenthar
