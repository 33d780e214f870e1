// Many seeded random cases over the money rules: no overflow (the sanitizer build would stop
// at one), no negative costs, and a balance that saturates instead of wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/typed_number.h"
#include "data/commodities.h"
#include "data/engines.h"
#include "game_builders.h"
#include "market/pricing.h"
#include "market/trade.h"
#include "navigation/chart.h"
#include "navigation/trip.h"
#include "ship/crew.h"
#include "ship/repair.h"

namespace quenthar {
namespace {

// Drives typed numbers, lot values, sales, trips, repairs and crew pay with random input and
// compares the results with references worked out in 64 bits. pick and pick_amount supply the
// input, and clamp32 turns an exact sum into the 32-bit result expected of a rule that saturates.
// Each test seeds its own generator with a fixed number, so a failing case comes back on the next
// run, whichever tests ran before it.
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
constexpr int kIterations = 20000;

// The amount must be clamped while it is still 64 bits wide; casting first would wrap
// 2,147,483,648 to the lowest value instead of stopping at the highest.
std::int32_t clamp32(std::int64_t amount) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, kLeast, kMost));
}

// Uniform in [low, high].
template <typename Int>
Int pick(std::mt19937_64& rng, Int low, Int high) {
    return std::uniform_int_distribution<Int>(low, high)(rng);
}

// Amounts that favour the edges: small ones, ones near the limits, and anything between.
std::int32_t pick_amount(std::mt19937_64& rng, std::int32_t low) {
    // low + 1000 is computed in 32 bits, so low must stay at least 1000 under the maximum. The
    // callers pass 0, 1 or the 32-bit minimum.
    switch (pick(rng, 0, 3)) {
        case 0:
            return pick<std::int32_t>(rng, std::max(low, -1000), 1000);
        case 1:
            return pick<std::int32_t>(rng, kMost - 1000, kMost);
        case 2:
            return pick<std::int32_t>(rng, low, std::min(low + 1000, kMost));
        default:
            return pick<std::int32_t>(rng, low, kMost);
    }
}

TEST(TypedNumberProperty, AgreesWithTheCLibraryClampedToThirtyTwoBits) {
    std::mt19937_64 rng(1);
    // The repeated 9s make values past 32 bits likelier, while the letters, signs and blanks give
    // texts that stop early or hold no number.
    const std::string alphabet = "0123456789999+- \tax";
    for (int i = 0; i < kIterations; ++i) {
        std::string text;
        const int length = pick(rng, 0, 24);
        for (int k = 0; k < length; ++k) {
            text += alphabet[static_cast<std::size_t>(
                pick<int>(rng, 0, static_cast<int>(alphabet.size()) - 1))];
        }
        errno = 0;
        // Up to 24 characters can exceed 64 bits too; strtoll then returns its own limit, which
        // clamp32 brings to the matching 32-bit limit. Text without a number gives 0.
        const long long reference = std::strtoll(text.c_str(), nullptr, 10);
        ASSERT_EQ(parse_typed_number(text), clamp32(reference)) << "\"" << text << "\"";
    }
}

TEST(LotValueProperty, IsExactOrSaturatedAndNeverNegative) {
    std::mt19937_64 rng(2);
    for (int i = 0; i < kIterations; ++i) {
        const int kind = pick(rng, 0, kCommodityCount - 1);
        const std::int32_t tons = pick(rng, 0, 600);
        const std::int32_t percent = percent_for_index(pick(rng, 0, kPriceIndexCount - 1));
        const std::int64_t exact =
            tons * commodities[static_cast<std::size_t>(kind)].base_price * percent / 100;
        const std::int32_t value = lot_value(tons, kind, percent);
        ASSERT_GE(value, 0);
        ASSERT_EQ(value, clamp32(exact)) << tons << " t of " << kind << " at " << percent;
    }
}

TEST(SaleProperty, TheBalanceSaturatesInsteadOfWrapping) {
    std::mt19937_64 rng(3);
    test::ScriptedRandom unused;
    for (int i = 0; i < kIterations; ++i) {
        Game game(unused);
        game.state.credits = pick_amount(rng, kLeast);
        std::int64_t expected = game.state.credits;
        const int filled = pick(rng, 1, kCargoBayCount);
        for (int index = 0; index < filled; ++index) {
            const std::int32_t value = pick_amount(rng, 0);
            game.cargo_bays[static_cast<std::size_t>(index)] = test::cargo(index, 1, value, 100);
            // Bay values are 0 or more, so the sum cannot fall, and clamping it once at the end
            // matches a sale that saturates after every bay.
            expected += value;
        }
        // The bays were filled directly, so the counters have to be brought in line before
        // selling.
        test::recount(game);
        sell_all(game);
        ASSERT_EQ(game.state.credits, clamp32(expected));
        ASSERT_EQ(game.state.free_bays, kCargoBayCount);
    }
}

TEST(TripProperty, CostsAreNeverNegativeAndTheBalanceStopsAtZero) {
    std::mt19937_64 rng(4);
    for (int i = 0; i < kIterations; ++i) {
        test::ScriptedRandom random;
        Game game(random);
        GameState& state = game.state;
        state.current_port = pick(rng, 0, kStarportCount - 1);
        compute_star_chart(game);
        // Picks among the other ports: numbers from the current port up move by one. At port 4, a
        // pick of 3 stays and a pick of 4 becomes 5.
        int destination = pick(rng, 0, kStarportCount - 2);
        if (destination >= state.current_port) ++destination;
        state.engine = static_cast<std::int16_t>(pick(rng, 0, kEngineCount - 1));
        state.hull_damage = static_cast<std::int16_t>(pick(rng, 0, 100));
        state.crew_salary = pick_amount(rng, 1);
        state.credits = pick_amount(rng, 0);
        state.roll_range = static_cast<std::int16_t>(pick(rng, 1, 500));
        state.total_distance = static_cast<float>(pick(rng, 0, 2000));
        random.add({pick(rng, 0, kRandomLimit - 1), pick(rng, 0, kRandomLimit - 1)});
        const std::int32_t before = state.credits;
        const TripReport report = make_trip(game, destination);
        ASSERT_GE(report.fuel, 0);
        ASSERT_GE(report.crew, 0);
        ASSERT_EQ(report.total, report.fuel + report.crew + 50'000);
        ASSERT_EQ(state.credits, std::max<std::int64_t>(0, before - report.total));
        ASSERT_GE(state.hull_damage, 0);
        ASSERT_LE(state.hull_damage, 100);
        ASSERT_GT(report.time, 0.0f);
    }
}

TEST(RepairProperty, CostIsTheExactShareAndTheBalanceNeverWraps) {
    std::mt19937_64 rng(5);
    test::ScriptedRandom unused;
    for (int i = 0; i < kIterations; ++i) {
        Game game(unused);
        const std::int32_t credits = pick_amount(rng, 0);
        const int damage = pick(rng, 1, 100);
        game.state.credits = credits;
        const std::int64_t cost = repair_cost(credits, damage);
        ASSERT_GE(cost, 0);
        // Damage above 40 can cost more than the balance: 1,000,000 credits at 100 cost 2,500,000,
        // leaving -1,500,000. From the largest balance the debt would pass the 32-bit minimum and
        // is clamped there.
        ASSERT_EQ(cost, static_cast<std::int64_t>(credits) * damage / 40);
        repair_hull(game, cost, repair_time(damage));
        ASSERT_EQ(game.state.credits, clamp32(credits - cost));
        ASSERT_LE(game.state.credits, credits);
    }
}

TEST(CrewProperty, DemandAndOffersStayInRange) {
    std::mt19937_64 rng(6);
    for (int i = 0; i < kIterations; ++i) {
        const std::int32_t salary = pick_amount(rng, 1);
        const int draw = pick(rng, 0, 499);
        const std::int32_t demand = salary_demand(salary, draw);
        // The rise is (draw + 1) / 2 salaries: draw 0 turns 500,000 into 750,000. A salary of 1
        // then rises by 1 / 2 = 0, which is why the demand may equal the salary.
        ASSERT_EQ(demand, clamp32(salary + static_cast<std::int64_t>(salary) * (draw + 1) / 2));
        ASSERT_GE(demand, salary);

        const std::int32_t attempts = pick(rng, 0, 3) == 0 ? pick(rng, 0, kMost) : pick(rng, 0, 5);
        const std::int64_t offer = pick<std::int64_t>(rng, kLeast, kMost);
        if (offer_accepted(offer, demand, salary, attempts)) {
            ASSERT_GE(offer, 1);  // the salary never drops to 0 or below
            // A first offer can pass at the present salary, while later ones need the full demand.
            // Nothing is asserted about refused offers.
            ASSERT_GE(offer, attempts == 0 ? salary : demand);
        }

        const std::int32_t credits = pick_amount(rng, kLeast);
        const int threshold = pick(rng, 1, 500);
        const bool strike = strike_called(credits, salary, threshold);
        // Whole salaries are counted first: at threshold 1, 28 of them give 980 and no strike, 29
        // give 1015 and a strike. The salary is at least 1, so the division is defined even for
        // the lowest balance.
        ASSERT_EQ(strike, 35 * static_cast<std::int64_t>(credits / salary) >= 1000 * threshold);
        if (credits <= 0) {
            ASSERT_FALSE(strike);
        }
    }
}

}  // namespace
}  // namespace quenthar
