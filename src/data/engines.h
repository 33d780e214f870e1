// The seven engine packages sold by the shipyards.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quenthar {

struct EnginePackage {
    std::string_view name;
    float years_per_ly;     // travel time per light-year of an undamaged ship
    std::int32_t price;     // credits
    std::int16_t capacity;  // cargo limit in tons once fitted
};

inline constexpr int kEngineCount = 7;

// Rows rise in price, speed and capacity together: a lower index is a downgrade.
inline constexpr std::array<EnginePackage, kEngineCount> engine_packages{{
    {"50XFTL", 0.02f, 500'000, 200},
    {"67XFTL", 0.015f, 1'500'000, 210},
    {"Einsteinium Drive Mk. I", 0.01f, 3'750'000, 220},
    {"Einsteinium Drive Mk. II", 0.00525f, 65'000'000, 250},
    {"Terradrive Mk. I", 0.005f, 100'000'000, 300},
    {"Terradrive Mk. II", 0.0045f, 275'000'000, 400},
    {"Infinidrive", 0.003f, 500'000'000, 600},
}};

constexpr bool engines_ascend() {
    for (std::size_t i = 1; i < engine_packages.size(); ++i) {
        const auto& lower = engine_packages[i - 1];
        const auto& higher = engine_packages[i];
        if (!(lower.price < higher.price && lower.years_per_ly > higher.years_per_ly &&
              lower.capacity < higher.capacity)) {
            return false;
        }
    }
    return true;
}
static_assert(engines_ascend(), "the shipyard's downgrade rule needs ascending packages");

}  // namespace quenthar
