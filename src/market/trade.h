// The rules of buying and selling cargo.
#pragma once

#include "core/game.h"

namespace quenthar {

inline constexpr double kTradeYears = 0.003;  // time per lot bought and per bay sold

enum class BuyRefusal {
    kNone,
    kBaysFull,          // no empty bay
    kPortSoldOut,       // every port lot bought
    kLotEmpty,          // the chosen lot holds nothing
    kNotEnoughCredits,  // the lot costs the balance or more
    kTooHeavy,          // the lot would take the cargo over the ship's capacity
};

// The refusals tested before the lots are listed, in order: bays, then port lots.
BuyRefusal check_can_buy(const Game& game);

// The refusals for a chosen lot (index 0..7), in order: empty, credits, tonnage.
BuyRefusal check_lot(const Game& game, int lot);

// Moves the lot into the lowest empty bay, flagged as bought here; pays for it and takes the
// trade time. The lot must have passed both checks.
void buy_lot(Game& game, int lot);

// Sells the filled bay (index 0..19): cargo bought during this visit goes back into the first
// empty port lot at its purchase values. The sale is added in 64 bits and the balance
// saturates instead of wrapping.
void sell_bay(Game& game, int bay);

// Sells every filled bay in bay order, each as sell_bay does.
void sell_all(Game& game);

}  // namespace quenthar
