/*
 * Carries out trades between the port's lots and the ship's bays. The two checks change nothing;
 * buy_lot and sell_bay repeat none of them and rely on the caller. Each trade must keep free_bays
 * and lots_left in step with the slots, and adds kTradeYears to both clocks.
 */
#include "market/trade.h"

#include "core/money.h"
#include "market/hold.h"

namespace quenthar {

BuyRefusal check_can_buy(const Game& game) {
    if (game.state.free_bays == 0) return BuyRefusal::kBaysFull;
    if (game.state.lots_left == 0) return BuyRefusal::kPortSoldOut;
    return BuyRefusal::kNone;
}

BuyRefusal check_lot(const Game& game, int lot) {
    const CargoLot& offered = game.port_lots[static_cast<std::size_t>(lot)];
    if (offered.empty()) return BuyRefusal::kLotEmpty;
    // Strict: a purchase always leaves at least one credit.
    if (offered.value >= game.state.credits) return BuyRefusal::kNotEnoughCredits;
    if (static_cast<std::int64_t>(cargo_weight(game)) + offered.tons > game.state.cargo_capacity) {
        return BuyRefusal::kTooHeavy;
    }
    return BuyRefusal::kNone;
}

// Needs a free bay and a filled lot, since the result of find_free_bay is used as an index without
// a test for -1.
void buy_lot(Game& game, int lot) {
    GameState& state = game.state;
    CargoLot& offered = game.port_lots[static_cast<std::size_t>(lot)];
    CargoLot& bay = game.cargo_bays[static_cast<std::size_t>(find_free_bay(game))];
    bay = offered;
    bay.origin_port = state.current_port;
    bay.bought_here = true;
    offered.commodity = kNoCommodity;
    state.lots_left -= 1;
    state.credits = add_credits(state.credits, -static_cast<std::int64_t>(bay.value));
    accumulate(state.game_time, kTradeYears);
    accumulate(state.lease_time, kTradeYears);
    state.free_bays = static_cast<std::int16_t>(state.free_bays - 1);
}

namespace {

// The cargo goes to the lowest empty slot, which need not be the one it came from.
void return_to_port(Game& game, CargoLot& bay) {
    const int slot = find_free_lot(game);
    if (slot >= 0) {  // always true: each flagged bay emptied one lot of this market
        CargoLot& lot = game.port_lots[static_cast<std::size_t>(slot)];
        lot.commodity = bay.commodity;
        lot.tons = bay.tons;
        lot.value = bay.value;
        lot.percent = bay.percent;
        game.state.lots_left += 1;
    }
    bay.bought_here = false;
}

}  // namespace

// The bay must be filled, or its leftover value would be paid out again.
void sell_bay(Game& game, int bay_index) {
    GameState& state = game.state;
    CargoLot& bay = game.cargo_bays[static_cast<std::size_t>(bay_index)];
    // Has to come before the commodity is cleared, because the port's lot copies it from the bay.
    if (bay.bought_here) return_to_port(game, bay);
    bay.commodity = kNoCommodity;
    state.credits = add_credits(state.credits, bay.value);
    state.free_bays = static_cast<std::int16_t>(state.free_bays + 1);
    accumulate(state.game_time, kTradeYears);
    accumulate(state.lease_time, kTradeYears);
}

void sell_all(Game& game) {
    for (std::size_t i = 0; i < game.cargo_bays.size(); ++i) {
        // Every bay sold counts as its own trade, so five filled bays advance the clocks five
        // times.
        if (!game.cargo_bays[i].empty()) sell_bay(game, static_cast<int>(i));
    }
}

}  // namespace quenthar
