/*
 * Scans the bays and port lots themselves, trusting each slot's own empty state rather than the
 * counters free_bays and lots_left.
 */
#include "market/hold.h"

namespace quenthar {

namespace {

template <typename Lots>
int first_empty(const Lots& lots) {
    for (std::size_t i = 0; i < lots.size(); ++i) {
        if (lots[i].empty()) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::int32_t cargo_weight(const Game& game) {
    std::int32_t tons = 0;
    for (const CargoLot& bay : game.cargo_bays) {
        // An emptied bay keeps its old tonnage, so it must be skipped.
        if (!bay.empty()) tons += bay.tons;
    }
    return tons;
}

int find_free_bay(const Game& game) { return first_empty(game.cargo_bays); }

int find_free_lot(const Game& game) { return first_empty(game.port_lots); }

}  // namespace quenthar
