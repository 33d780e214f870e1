// The eleven starports of the chart, and the legend of their trade-class labels.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quenthar {

// Bit values of the trade classes inside a starport's class mask.
enum TradeClassBit : std::int32_t {
    kRich = 32,
    kPoor = 16,
    kIndustrial = 8,
    kNonIndustrial = 4,
    kAgricultural = 2,
    kNonAgricultural = 1,
};

struct Starport {
    std::string_view name;
    std::string_view trade_class;  // the label shown on the star map; not derived from the mask
    float x;                       // light-years
    float y;                       // light-years
    std::int32_t class_mask;       // sum of TradeClassBit values; the prices follow this
    std::string_view spectral_class;
};

inline constexpr int kStarportCount = 11;

// A new game starts here.
inline constexpr std::int32_t kSolIndex = 4;

// Index order is the order of the map; players see index + 1. Gliese 876 is labelled "R,I" on
// the map but priced as poor, industrial and non-agricultural: the label and mask are separate.
inline constexpr std::array<Starport, kStarportCount> starports{{
    {"Lalande 21185", "NI,P", 2.83f, -7.36f, 20, "M2V"},
    {"Alpha Centauri", "NA,I", -2.51f, -3.57f, 9, "G2V"},
    {"Sirius", "A", 8.38f, 9.93f, 2, "A1V"},
    {"Barnards Star", "I,P", -6.1f, 0.0f, 24, "M4V"},
    {"Sol", "R", 0.0f, 0.0f, 32, "G2V"},
    {"Ross 154", "NI,NA", -8.87f, 2.05f, 5, "M3.5V"},
    {"Epsilon Eridani", "A,P", 8.45f, 6.65f, 18, "K2V"},
    {"Luyten 726-8", "NA", 2.99f, 7.42f, 1, "M6V"},
    {"Luyten 789-6", "A,NI,P", -4.43f, 9.3f, 22, "M5V"},
    {"Ross 248", "A,I", -0.89f, 10.26f, 10, "M5.5V"},
    {"Gliese 876", "R,I", 5.38f, -14.33f, 25, "M3.5V"},
}};

inline constexpr std::array<const char*, 2> trade_class_note{
    "The Starport Trade Classification determines the cargo price but does not",
    "determine which cargos are available.",
};

inline constexpr std::array<const char*, 1> trade_class_heading{
    "Abbreviations used for trade class are as follows:",
};

// One-letter codes carry a leading blank so that the colons line up.
inline constexpr std::array<const char*, 6> trade_class_legend{
    " R: Rich",           " P: Poor",         " I: Industrial",
    "NI: Non-industrial", " A: Agricultural", "NA: Non-agricultural",
};

}  // namespace quenthar
