// The starting position of a game.
#include "core/new_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game_builders.h"
#include "navigation/chart.h"

namespace quenthar {
namespace {

using test::cargo;
using test::draw_for;
using test::slot_draws;

constexpr int kAluminum = 37;

// A game as the previous one ended: rich, upgraded, damaged, with cargo aboard, a market
// elsewhere and the chart from there.
class NewGame : public test::ScriptedGameTest {
protected:
    NewGame() {
        state.credits = 5;
        state.game_time = 3.2f;
        state.lease_time = 1.2f;
        state.current_port = 9;
        state.free_bays = 3;
        state.crew_salary = 9'999'999;
        state.cargo_capacity = 600;
        state.hull_damage = 80;
        state.total_distance = 150.0f;
        state.engine = 6;
        state.roll_range = 77;
        state.lots_left = 2;
        state.phase = PHASE_NEW_GAME;
        state.quit_flag = true;
        state.games_played = 3;
        for (int index = 0; index < 17; ++index) {
            CargoLot held = cargo(20, 10, 1'000 + index, 90);
            held.origin_port = 9;
            held.bought_here = true;
            game.cargo_bays[static_cast<std::size_t>(index)] = held;
        }
        compute_star_chart(game);
    }
};

// Aluminum rolls 5 x 10 tons: all sixes give 300, cut to the new game's 200 even though the
// previous ship carried 600, so the capacity is reset before the market is made.
TEST_F(NewGame, StartsAtSolWithTheStartingValuesAndAFreshMarket) {
    random.add({32767});  // roll_range, the game's first draw
    random.add(slot_draws(kAluminum, 0, 0, {6, 6, 6, 6, 6}));
    random.add(test::filler_draws({0, 1, 2, 3, 4, 5, 6}));
    reset_for_new_game(game);

    EXPECT_EQ(state.credits, 2'000'000);
    EXPECT_EQ(state.game_time, 0.0f);
    EXPECT_EQ(state.lease_time, 0.0f);
    EXPECT_EQ(state.current_port, kSolIndex);
    EXPECT_EQ(state.free_bays, 20);
    EXPECT_EQ(state.crew_salary, 500'000);
    EXPECT_EQ(state.cargo_capacity, 200);
    EXPECT_EQ(state.hull_damage, 0);
    EXPECT_EQ(state.total_distance, 0.0f);
    EXPECT_EQ(state.engine, 0);
    EXPECT_EQ(state.roll_range, 500);
    EXPECT_EQ(state.lots_left, 8);
    // The callers look after these.
    EXPECT_EQ(state.phase, PHASE_NEW_GAME);
    EXPECT_TRUE(state.quit_flag);
    EXPECT_EQ(state.games_played, 3);

    // Aluminum at Sol: class sum -17 clamps to 40 %.
    EXPECT_EQ(game.port_lots[0].commodity, kAluminum);
    EXPECT_EQ(game.port_lots[0].tons, 200);
    EXPECT_EQ(game.port_lots[0].percent, 40);
    EXPECT_EQ(game.port_lots[0].value, 80'000);
    EXPECT_EQ(game.port_lots[7].commodity, 6);
    EXPECT_EQ(state.class_weights, (std::array<std::int32_t, 6>{0, 0, 1, 2, 4, 8}));

    EXPECT_EQ(game.chart[1].direction, 234);  // the chart from Sol
    EXPECT_EQ(game.chart[3].direction, 180);
    EXPECT_EQ(game.chart[9].direction, 95);  // the port left behind is charted too

    for (const CargoLot& bay : game.cargo_bays) EXPECT_TRUE(bay.empty());
    // Only the commodity of a bay is reset; the rest means nothing while it is empty.
    EXPECT_EQ(game.cargo_bays[4].value, 1'004);
    EXPECT_TRUE(game.cargo_bays[4].bought_here);
    EXPECT_TRUE(random.used_up());
}

// roll_range is the game's first draw: 0 gives 1, 32767 gives 500.
TEST(NewGameRollRange, SpansOneToFiveHundred) {
    for (const auto& [raw, expected] :
         std::array<std::array<int, 2>, 3>{{{0, 1}, {16384, 251}, {32767, 500}}}) {
        test::ScriptedRandom random{raw};
        random.add(test::filler_draws({0, 1, 2, 3, 4, 5, 6, 7}));
        Game game(random);
        reset_for_new_game(game);
        EXPECT_EQ(game.state.roll_range, expected) << raw;
        EXPECT_TRUE(random.used_up());
    }
}

}  // namespace
}  // namespace quenthar
