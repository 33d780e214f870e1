// The 38 kinds of cargo and the table that turns a price index into a percent.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quenthar {

inline constexpr int kTradeClassCount = 6;

struct Commodity {
    std::string_view name;
    // Price modifiers in the legend's order R, P, I, NI, A, NA; each is multiplied by the
    // pricing starport's class weight in the same position.
    std::array<std::int32_t, kTradeClassCount> class_modifiers;
    std::int64_t base_price;  // credits per ton at 100 percent
    std::int16_t lot_dice;    // six-sided dice rolled for the tonnage of a fresh lot
};

inline constexpr int kCommodityCount = 38;

inline constexpr std::array<Commodity, kCommodityCount> commodities{{
    {"Crystals", {3, -2, 2, -2, 0, -4}, 20'000, 1},
    {"Radioactives", {0, 1, 4, -3, 0, -2}, 1'000'000, 1},
    {"Alloys", {-2, 0, -4, 6, 1, -2}, 200'000, 1},
    {"Medicine", {-1, 4, -4, 3, -2, 0}, 100'000, 1},
    {"Gems", {4, -2, 4, -4, -1, 1}, 1'000'000, 1},
    {"Aircraft", {-2, 4, -3, 4, 1, -1}, 1'000'000, 1},
    {"Grav Sleds", {2, 0, -1, 1, 0, 0}, 6'000'000, 1},
    {"Neurocomputers", {1, 0, -2, 0, 0, 0}, 10'000'000, 1},
    {"Terraformers", {1, 0, -1, 0, 0, 0}, 25'000'000, 1},
    {"Planetary Matrix", {1, 0, -1, 0, 0, 0}, 75'500'000, 1},
    {"ATV", {-2, 2, -2, 1, 1, 0}, 300'000, 1},
    {"AFV", {0, 2, -2, 0, 0, 1}, 700'000, 1},
    {"Firearms", {-2, 6, -4, 1, 0, 0}, 30'000, 2},
    {"Ammunition", {-1, 6, -5, 2, 0, 0}, 30'000, 2},
    {"Plasma Guns", {-1, 3, -2, 0, 0, 0}, 200'000, 2},
    {"Tools", {-4, 7, -8, 4, 5, 0}, 10'000, 2},
    {"Body Armor", {-3, 6, -4, 1, 0, 0}, 50'000, 2},
    {"Farm Machinery", {-2, 2, -6, 0, 6, -4}, 150'000, 1},
    {"Liquor", {3, 3, -1, 0, -3, 0}, 10'000, 1},
    {"Silver", {3, -1, 3, -1, 0, -2}, 70'000, 1},
    {"Spices", {4, -2, 3, -1, -5, 2}, 6'000, 1},
    {"Electronics", {0, 0, -4, 4, 1, 1}, 100'000, 1},
    {"Mechanical Parts", {0, 1, -3, 3, 2, 1}, 75'000, 1},
    {"Cybernetic Parts", {1, 0, -4, 2, 1, 0}, 250'000, 1},
    {"Computer Parts", {-1, 0, -2, 1, 0, 0}, 250'000, 1},
    {"Machine Tools", {1, 0, -2, 1, 0, 0}, 750'000, 1},
    {"Space Suits", {-1, 2, -3, 2, 2, 0}, 400'000, 1},
    {"Fruit", {1, 2, 3, 3, -4, -6}, 1'000, 2},
    {"Textiles", {3, 0, -3, 1, -4, -3}, 3'000, 3},
    {"Polymers", {-2, 0, 3, 3, 0, 0}, 7'000, 4},
    {"Meat", {0, 0, 5, 2, -5, 5}, 1'500, 4},
    {"Petrochemicals", {2, 0, 4, -2, 3, 0}, 10'000, 6},
    {"Grain", {0, 0, 1, 3, -5, 6}, 300, 8},
    {"Wood", {0, 0, 1, 2, -7, 3}, 1'000, 2},
    {"Copper", {2, 2, 3, -2, -1, -3}, 2'000, 2},
    {"Tin", {2, 2, 3, -4, -1, -2}, 9'000, 3},
    {"Steel", {-1, 2, 6, 0, 0, 0}, 500, 4},
    {"Aluminum", {-1, 1, 3, -2, 0, -2}, 1'000, 5},
}};

// Tons per pip of a lot's dice: light goods by the ton, bulk goods by five or ten tons.
constexpr std::int32_t ton_unit(int commodity) {
    if (commodity <= 18) return 1;
    if (commodity <= 33) return 5;
    return 10;
}

inline constexpr int kPriceIndexCount = 14;

// Price multipliers as stored floats; rounding each times 100 gives the percent that lots keep.
inline constexpr std::array<float, kPriceIndexCount> price_multipliers{
    0.4f, 0.5f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.5f, 1.7f, 2.0f, 3.0f, 4.0f,
};

}  // namespace quenthar
