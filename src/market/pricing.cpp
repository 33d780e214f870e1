/*
 * Prices cargo in a chain: the starport's class mask becomes six weights, weights and dice give a
 * price index, the index gives a percent, and the percent gives a lot's value. The weights are
 * shared through the game state, so they must be set for the current port before a percent is
 * drawn. Both generate_market and appraise_cargo do this first.
 */
#include "market/pricing.h"

#include "core/exact_math.h"
#include "core/money.h"

namespace quenthar {

std::array<std::int32_t, kTradeClassCount> class_weights_for(std::int32_t class_mask) {
    std::array<std::int32_t, kTradeClassCount> weights{};
    for (int i = 0; i < kTradeClassCount; ++i) {
        // The divisors run 128, 64, 32, 16, 8, 4, so a mask of 32 gives the weights 0, 0, 1, 2, 4,
        // 8.
        weights[static_cast<std::size_t>(i)] = class_mask / (1 << (7 - i));
    }
    return weights;
}

std::int32_t percent_for_index(int price_index) {
    const auto multiplier =
        static_cast<double>(price_multipliers[static_cast<std::size_t>(price_index)]);
    // Rounding matters because the floats are inexact: 0.7f times 100 falls just below 70 and
    // would truncate to 69.
    return static_cast<std::int32_t>(exact::round_half_away(multiplier * 100.0));
}

std::int32_t draw_price_percent(Game& game, int commodity) {
    const auto& modifiers = commodities[static_cast<std::size_t>(commodity)].class_modifiers;
    int sum = 0;
    for (std::size_t j = 0; j < modifiers.size(); ++j) {
        sum += game.state.class_weights[j] * modifiers[j];
    }
    const int d1 = roll_below(game.random, 6);
    const int d2 = roll_below(game.random, 6);
    // Steel under the weights 0, 0, 1, 2, 4, 8 sums to 6; draws of 2 and 3 make index 12, which is
    // 300 percent. Sums can leave the table at either end, hence the clamps.
    int price_index = sum + d1 + d2 + 1;  // the random part runs 1..11
    if (price_index < 0) price_index = 0;
    if (price_index > kPriceIndexCount - 1) price_index = kPriceIndexCount - 1;
    return percent_for_index(price_index);
}

std::int32_t lot_value(std::int32_t tons, int commodity, std::int32_t percent) {
    const std::int64_t per_ton = commodities[static_cast<std::size_t>(commodity)].base_price;
    // 6 tons of the dearest kind at 400 % is 1.8e9 credits: the product needs 64 bits first.
    const std::int64_t weight_price = static_cast<std::int64_t>(tons) * per_ton;
    return saturate_i32(weight_price * percent / 100);
}

bool lot_in_port(const Game& game, int commodity) {
    for (const CargoLot& lot : game.port_lots) {
        if (lot.commodity == commodity) return true;
    }
    return false;
}

void lot_percent(const Game& game, int commodity, std::int32_t& percent) {
    for (const CargoLot& lot : game.port_lots) {
        if (lot.commodity == commodity) {
            percent = lot.percent;
            return;
        }
    }
}

namespace {

int draw_commodity(RandomSource& random) {
    const int drawn = roll_below(random, kCommodityCount);
    return drawn < kCommodityCount ? drawn : kCommodityCount - 1;
}

std::int32_t roll_lot_tons(Game& game, int commodity) {
    const auto& kind = commodities[static_cast<std::size_t>(commodity)];
    std::int32_t tons = 0;
    for (int die = 0; die < kind.lot_dice; ++die) {
        tons += ton_unit(commodity) * roll_d6(game.random);
    }
    // Grain rolls eight dice at 5 tons a pip, 40 to 240 tons; a ship with a capacity of 200 is
    // never offered more than 200.
    return tons > game.state.cargo_capacity ? game.state.cargo_capacity : tons;
}

}  // namespace

void generate_market(Game& game) {
    game.state.lots_left = kPortLotCount;
    game.state.class_weights =
        class_weights_for(starports[static_cast<std::size_t>(game.state.current_port)].class_mask);
    for (CargoLot& lot : game.port_lots) {
        // The duplicate test sees this market's earlier slots and the previous market's later
        // ones, so a kind left in a later slot cannot be drawn for an earlier one.
        int commodity = kNoCommodity;
        do {
            // Emptied first so that the slot's own previous kind does not count as a duplicate. At
            // most seven other kinds are then barred out of 38, so the loop can find one.
            lot.commodity = kNoCommodity;
            commodity = draw_commodity(game.random);
        } while (lot_in_port(game, commodity));
        lot.commodity = commodity;
        lot.percent = draw_price_percent(game, commodity);
        lot.tons = roll_lot_tons(game, commodity);
        lot.value = lot_value(lot.tons, commodity, lot.percent);
    }
}

void appraise_cargo(Game& game) {
    game.state.class_weights =
        class_weights_for(starports[static_cast<std::size_t>(game.state.current_port)].class_mask);
    for (CargoLot& bay : game.cargo_bays) {
        if (bay.empty()) continue;
        if (lot_in_port(game, bay.commodity)) {
            lot_percent(game, bay.commodity, bay.percent);
        } else {
            // Drawn for each bay, so two bays of one kind that the port does not offer can get
            // different percents.
            bay.percent = draw_price_percent(game, bay.commodity);
        }
        bay.value = lot_value(bay.tons, bay.commodity, bay.percent);
        // The market it was bought from is gone, so a later sale must not put the cargo into this
        // port's lots.
        bay.bought_here = false;
    }
}

}  // namespace quenthar
