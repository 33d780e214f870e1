// The rules of a trip: its time, costs and the risk to the hull.
#pragma once

#include <cstdint>

#include "core/game.h"

namespace quenthar {

inline constexpr std::int64_t kDockingFee = 50'000;   // credits per trip
inline constexpr double kFuelPricePerLy = 100'000.0;  // credits per light-year
inline constexpr double kDamageTestFactor = 0.25;     // scales distance flown this game
inline constexpr int kMaxHullDamage = 100;            // percent

// c + (c*d + d*((D*0.01)*d)) in extended precision, stored as a float: the engine's rate over
// the distance plus one light-year, plus a damage term growing with the square of the distance.
float trip_time(float years_per_ly, float distance, int hull_damage);

// trunc(100000 * d) credits.
std::int64_t fuel_cost(float distance);

// trunc(salary * trip time), saturated at the largest 32-bit amount.
std::int32_t crew_pay(std::int32_t salary, float trip_time);

// True when (total distance / d) * 0.25 > roll + 1: long games make short hops dangerous.
bool hull_hit(float total_distance, float distance, int roll);

// What a trip cost, as the Arrival Report lists it.
struct TripReport {
    float distance = 0.0f;
    float time = 0.0f;
    std::int64_t fuel = 0;
    std::int32_t crew = 0;
    std::int64_t total = 0;  // fuel + crew + docking fee
};

// Flies the ship to `destination` (not the current starport) using the chart of the starport
// being left: moves the ship, adds the distance, rolls for hull damage (one draw, a second on
// a hit), advances both clocks and takes the costs from the balance, which stops at 0.
TripReport make_trip(Game& game, int destination);

}  // namespace quenthar
