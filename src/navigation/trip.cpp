/*
 * Works out what a trip does to the ship, its clocks and its balance. The small functions compute
 * time, fuel, pay and the hit test from their arguments alone, and make_trip applies them to
 * game.state in a fixed order. That order matters, because the damage roll changes values that the
 * travel time reads. The chart must still be that of the port being left.
 */
#include "navigation/trip.h"

#include <limits>

#include "core/money.h"
#include "data/engines.h"

namespace quenthar {

float trip_time(float years_per_ly, float distance, int hull_damage) {
    const long double c = years_per_ly;
    const long double d = distance;
    const long double damage = hull_damage;
    // With c = 0.01, d = 10 and 5 percent damage this is 0.01 + 0.1 + 10 * (0.05 * 10) = 5.11
    // years, nearly all of it from the damage.
    return static_cast<float>(c + (c * d + d * ((damage * 0.01L) * d)));
}

std::int64_t fuel_cost(float distance) {
    return static_cast<std::int64_t>(kFuelPricePerLy * static_cast<double>(distance));
}

std::int32_t crew_pay(std::int32_t salary, float trip_time) {
    const double pay = static_cast<double>(salary) * static_cast<double>(trip_time);
    constexpr auto kMostPay = std::numeric_limits<std::int32_t>::max();
    // Tested before the cast, since converting a double beyond the 32-bit range is undefined.
    if (pay >= static_cast<double>(kMostPay)) return kMostPay;
    return static_cast<std::int32_t>(pay);
}

bool hull_hit(float total_distance, float distance, int roll) {
    const long double ratio = static_cast<long double>(total_distance) / distance;
    // With 100 light-years flown in all and a hop of 5, the left side is 20 * 0.25 = 5, so rolls 0
    // to 3 hit and 4 does not.
    return ratio * static_cast<long double>(kDamageTestFactor) > roll + 1;
}

namespace {

void roll_for_damage(Game& game, float distance) {
    GameState& state = game.state;
    const int roll = roll_below(game.random, state.roll_range);
    if (!hull_hit(state.total_distance, distance, roll)) return;
    const int damage = state.hull_damage + roll_below(game.random, 10) + 1;
    // The sum is capped as an int before it is narrowed to 16 bits.
    state.hull_damage =
        static_cast<std::int16_t>(damage > kMaxHullDamage ? kMaxHullDamage : damage);
}

}  // namespace

TripReport make_trip(Game& game, int destination) {
    GameState& state = game.state;
    state.current_port = destination;
    TripReport report;
    report.distance = game.chart[static_cast<std::size_t>(destination)].distance;
    const float years_per_ly = engine_packages[static_cast<std::size_t>(state.engine)].years_per_ly;
    // Uses the damage from before this trip's roll, so a new hit lengthens only later trips.
    report.time = trip_time(years_per_ly, report.distance, state.hull_damage);
    accumulate(state.total_distance, report.distance);  // the damage test sees the new total
    roll_for_damage(game, report.distance);
    report.fuel = fuel_cost(report.distance);
    accumulate(state.lease_time, report.time);
    accumulate(state.game_time, report.time);
    report.crew = crew_pay(state.crew_salary, report.time);
    report.total = report.fuel + report.crew + kDockingFee;
    // Subtracted in 64 bits, so a total larger than the balance gives a negative number, which
    // becomes 0.
    const std::int64_t left = static_cast<std::int64_t>(state.credits) - report.total;
    state.credits = left < 0 ? 0 : saturate_i32(left);
    return report;
}

}  // namespace quenthar
