// Prices at a starport: the price percent, the value of a lot, fresh markets and the
// appraisal of the cargo aboard.
#include "market/pricing.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <vector>

#include "data/commodities.h"
#include "data/starports.h"
#include "game_builders.h"

namespace quenthar {
namespace {

using test::cargo;
using test::draw_for;
using test::filler_draws;
using test::slot_draws;

// Checks how a starport prices goods: a class sum and two draws make an index, the index gives a
// percent, and tons, base price and percent give a value. Most tests script the random numbers in
// the order the code should take them, then ask used_up whether any are left over. The market and
// appraisal tests mostly run at Sirius, where the percent of a fresh price depends on the draws
// alone. One test uses a seeded generator instead and checks rules that hold for thousands of
// markets.
constexpr int kCrystals = 0;
constexpr int kMedicine = 3;
constexpr int kPlanetaryMatrix = 9;
constexpr int kFirearms = 12;
constexpr int kAmmunition = 13;
constexpr int kTools = 15;
constexpr int kSpices = 20;
constexpr int kTextiles = 28;
constexpr int kGrain = 32;
constexpr int kSteel = 36;
constexpr int kAluminum = 37;

// Indexes into starports. At Sirius and Luyten 726 the class weights are all 0, so the price index
// is just d1 + d2 + 1.
constexpr int kSirius = 2;
constexpr int kEpsilonEridani = 6;
constexpr int kLuyten726 = 7;

// draw_price_percent reads the weights from the state, so a test calling it directly must set them
// along with the port. generate_market and appraise_cargo work them out from current_port
// themselves.
void weights_at(Game& game, int port) {
    game.state.current_port = port;
    game.state.class_weights =
        class_weights_for(starports[static_cast<std::size_t>(port)].class_mask);
}

// --- draw_price_percent -------------------------------------------------------------------

struct PercentCase {
    int port;
    int commodity;
    // Wanted results of the two price draws, 0 to 5; draw_for turns them into raw random numbers.
    int d1;
    int d2;
    std::int32_t percent;
};

class DrawPricePercent : public test::ScriptedGameTest,
                         public ::testing::WithParamInterface<PercentCase> {};

// The index is class sum + d1 + d2 + 1, held within 0 to 13. Medicine at Epsilon Eridani with
// draws 2 and 3 gives -1 + 2 + 3 + 1 = 5, which is 100 %.
TEST_P(DrawPricePercent, AddsTheClassSumToTwoDrawsAndClamps) {
    const PercentCase& c = GetParam();
    weights_at(game, c.port);
    random.add({draw_for(c.d1, 6), draw_for(c.d2, 6)});
    EXPECT_EQ(draw_price_percent(game, c.commodity), c.percent);
    EXPECT_TRUE(random.used_up());
}

// Epsilon Eridani's Medicine has a class sum of -1, so its index runs 0..10 (40..170 %).
INSTANTIATE_TEST_SUITE_P(WorkedExample, DrawPricePercent,
                         ::testing::Values(PercentCase{kEpsilonEridani, kMedicine, 2, 3, 100},
                                           PercentCase{kEpsilonEridani, kMedicine, 0, 0, 40},
                                           PercentCase{kEpsilonEridani, kMedicine, 5, 5, 170},
                                           PercentCase{kEpsilonEridani, kMedicine, 3, 2, 100},
                                           PercentCase{kEpsilonEridani, kMedicine, 0, 1, 50}));

// At Sol Grain's class sum is 35 and Crystals' is -34: the index is clamped at 13 and 0.
INSTANTIATE_TEST_SUITE_P(ClampedAtSol, DrawPricePercent,
                         ::testing::Values(PercentCase{kSolIndex, kGrain, 0, 0, 400},
                                           PercentCase{kSolIndex, kGrain, 5, 5, 400},
                                           PercentCase{kSolIndex, kCrystals, 0, 0, 40},
                                           PercentCase{kSolIndex, kCrystals, 5, 5, 40}));

// With every weight 0 the random part alone sets the index, 1..11: 50 to 200 %.
INSTANTIATE_TEST_SUITE_P(ZeroWeights, DrawPricePercent,
                         ::testing::Values(PercentCase{kSirius, kTools, 0, 0, 50},
                                           PercentCase{kSirius, kTools, 5, 5, 200},
                                           PercentCase{kSirius, kGrain, 5, 5, 200},
                                           PercentCase{kLuyten726, kCrystals, 0, 0, 50},
                                           PercentCase{kLuyten726, kGrain, 5, 5, 200},
                                           PercentCase{kLuyten726, kTools, 2, 2, 100}));

// --- lot_value --------------------------------------------------------------------------

struct ValueCase {
    std::int32_t tons;
    int commodity;
    std::int32_t percent;
    std::int32_t value;
};

class LotValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LotValue, IsTonsTimesBasePriceAtThePercent) {
    const ValueCase& c = GetParam();
    EXPECT_EQ(lot_value(c.tons, c.commodity, c.percent), c.value);
}

// A ton of Planetary Matrix has a base price of 75,500,000, so 6 tons at 400 % still fit in 32
// bits, while 600 tons come to 181,200,000,000 and are held at the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, LotValue,
    ::testing::Values(ValueCase{4, kMedicine, 100, 400'000}, ValueCase{3, kCrystals, 70, 42'000},
                      ValueCase{6, kPlanetaryMatrix, 400, 1'812'000'000},
                      ValueCase{200, kGrain, 400, 240'000}, ValueCase{1, kGrain, 40, 120},
                      // Beyond any reachable lot the value saturates rather than wrapping.
                      ValueCase{600, kPlanetaryMatrix, 400, 2'147'483'647}));

// --- lot_in_port and lot_percent -----------------------------------------------------------

class PortQueries : public test::ScriptedGameTest {};

TEST_F(PortQueries, ScanAllEightSlotsAndTakeTheFirstHolder) {
    // The last slot is used so that a scan stopping early would miss it.
    game.port_lots[7] = cargo(kSpices, 5, 1, 150);
    EXPECT_TRUE(lot_in_port(game, kSpices));
    EXPECT_FALSE(lot_in_port(game, kGrain));

    game.port_lots[2] = cargo(kGrain, 40, 1, 90);
    game.port_lots[5] = cargo(kGrain, 40, 1, 300);  // never in a real market; order shows
    std::int32_t percent = 0;
    lot_percent(game, kGrain, percent);
    EXPECT_EQ(percent, 90);

    // 123 is no percent from the price table, so a write by lot_percent would show.
    percent = 123;
    lot_percent(game, kTools, percent);
    EXPECT_EQ(percent, 123);  // left alone when no lot holds it
}

// --- generate_market ---------------------------------------------------------------------

class GenerateMarket : public test::ScriptedGameTest {
protected:
    // lots_left starts at 0 so that the 8 checked later can only come from generate_market.
    GenerateMarket() {
        state.cargo_capacity = 200;
        state.lots_left = 0;
    }

    void expect_lot(int slot, int commodity, std::int32_t percent, std::int32_t tons,
                    std::int32_t value) {
        const CargoLot& lot = game.port_lots[static_cast<std::size_t>(slot)];
        EXPECT_EQ(lot.commodity, commodity) << "slot " << slot;
        EXPECT_EQ(lot.percent, percent) << "slot " << slot;
        EXPECT_EQ(lot.tons, tons) << "slot " << slot;
        EXPECT_EQ(lot.value, value) << "slot " << slot;
    }
};

// Index -1 + 2 + 3 + 1 = 5 gives 100 %, and 4 tons at 100,000 a ton make 400,000. The raw 17000
// serves twice: as the draw 3 for d2 and as a die face of 4, since a face is the draw plus 1.
TEST_F(GenerateMarket, PricesMedicineAtEpsilonEridaniAsInTheWorkedExample) {
    state.current_port = kEpsilonEridani;
    // Raw numbers: commodity 3 (Medicine), d1 = 2, d2 = 3, a die showing 4.
    random.add({3000, 12000, 17000, 17000});
    // Medicine, index 3, is left out: slot 0 holds it already, and a repeat would be refused and
    // shift the later draws.
    random.add(filler_draws({0, 1, 2, 4, 5, 6, 7}));
    generate_market(game);
    expect_lot(0, kMedicine, 100, 4, 400'000);
    EXPECT_EQ(state.lots_left, 8);
    EXPECT_EQ(state.class_weights, (std::array<std::int32_t, 6>{0, 0, 0, 1, 2, 4}));
    EXPECT_TRUE(random.used_up());
}

// Per slot: commodity, d1, d2, then one die per lot die. Swapping any of them changes the
// percent or the tons below.
TEST_F(GenerateMarket, DrawsCommodityThenPriceThenOneDiePerLotDie) {
    state.current_port = kSirius;  // all weights 0: percent is the multiplier at d1 + d2 + 1
    // Firearms: index 1 + 4 + 1 = 6 is 110 %, and 3 + 5 = 8 tons at 30,000 make 264,000. Textiles
    // come in units of 5 tons, so 1 + 2 + 3 gives 30.
    random.add(slot_draws(kFirearms, 1, 4, {3, 5}));
    random.add(slot_draws(kTextiles, 0, 0, {1, 2, 3}));
    random.add(slot_draws(kGrain, 5, 5, {6, 6, 6, 6, 6, 6, 6, 6}));
    random.add(filler_draws({0, 1, 2, 3, 4}));
    generate_market(game);
    expect_lot(0, kFirearms, 110, 8, 264'000);
    expect_lot(1, kTextiles, 50, 30, 45'000);
    // The value follows the cut tonnage: 200 tons x 300 at 200 % is 120,000, not the 144,000 that
    // 240 tons would make.
    expect_lot(2, kGrain, 200, 200, 120'000);  // 240 tons rolled, cut to the capacity
    expect_lot(3, 0, 50, 1, 10'000);
    expect_lot(7, 4, 50, 1, 500'000);
    EXPECT_TRUE(random.used_up());
}

TEST_F(GenerateMarket, RedrawsACommodityAlreadyInThisMarket) {
    state.current_port = kSirius;
    random.add(filler_draws({0}));               // slot 0: Crystals
    // A refused commodity uses up one number only; no price or dice are drawn for it.
    random.add({draw_for(0, kCommodityCount)});  // slot 1: Crystals again, refused
    random.add(filler_draws({1, 2, 3, 4, 5, 6, 7}));
    generate_market(game);
    expect_lot(0, 0, 50, 1, 10'000);
    expect_lot(1, 1, 50, 1, 500'000);
    EXPECT_TRUE(random.used_up());
}

// The previous market left Spices in slot 5. The duplicate test sees slots still holding the
// old market, so Spices is refused for slots 0..4 and accepted from slot 5 on.
class LeftoverLot : public GenerateMarket, public ::testing::WithParamInterface<int> {};

// The script and the expected market grow together, slot by slot. A refused Spices costs one draw
// and the slot then takes its filler; an accepted one takes a whole slot's draws in place of the
// filler. For slots 6 and 7, the old Spices in slot 5 has already been overwritten by commodity 5.
TEST_P(LeftoverLot, BlocksOnlyTheSlotsBeforeIt) {
    const int spices_slot = GetParam();
    const bool refused = spices_slot < 5;
    // The fillers are 0 to 7, so Spices is the only old kind drawn again and no other refusal can
    // disturb the script.
    constexpr std::array<int, 8> previous{18, 19, 21, 22, 23, kSpices, 24, 25};
    for (std::size_t i = 0; i < previous.size(); ++i) {
        game.port_lots[i] = cargo(previous[i], 1, 1, 100);
    }
    state.current_port = kSirius;
    std::array<int, 8> expected{0, 1, 2, 3, 4, 5, 6, 7};
    for (int slot = 0; slot < 8; ++slot) {
        if (slot == spices_slot && refused) {
            random.add({draw_for(kSpices, kCommodityCount)});
        } else if (slot == spices_slot) {
            random.add(slot_draws(kSpices, 0, 0, {1}));
            expected[static_cast<std::size_t>(slot)] = kSpices;
            continue;
        }
        random.add(filler_draws({slot}));
    }
    generate_market(game);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(game.port_lots[i].commodity, expected[i]) << "slot " << i;
    }
    EXPECT_TRUE(random.used_up());
}

INSTANTIATE_TEST_SUITE_P(EverySlot, LeftoverLot, ::testing::Range(0, 8));

struct CapCase {
    int commodity;
    std::int32_t capacity;
    std::int32_t tons;
};

class TonnageCap : public GenerateMarket, public ::testing::WithParamInterface<CapCase> {};

// Grain (8 dice x 5), Steel (4 x 10) and Aluminum (5 x 10) can roll more than the hold takes.
TEST_P(TonnageCap, CutsABigRollToTheCargoCapacity) {
    const CapCase& c = GetParam();
    state.current_port = kSirius;
    state.cargo_capacity = c.capacity;
    random.add({draw_for(c.commodity, kCommodityCount), draw_for(0, 6), draw_for(0, 6)});
    // The number of draws has to match the commodity's dice; all sixes give the largest roll.
    for (int die = 0; die < commodities[static_cast<std::size_t>(c.commodity)].lot_dice; ++die) {
        random.add({test::die_face(6)});
    }
    random.add(filler_draws({1, 2, 3, 4, 5, 6, 7}));
    generate_market(game);
    EXPECT_EQ(game.port_lots[0].tons, c.tons);
    EXPECT_TRUE(random.used_up());
}

// The largest rolls are 240 tons for Grain and Steel and 300 for Aluminum. A capacity of 250
// therefore cuts Aluminum alone, and 600 leaves its 300 whole.
INSTANTIATE_TEST_SUITE_P(BulkGoods, TonnageCap,
                         ::testing::Values(CapCase{kGrain, 200, 200}, CapCase{kSteel, 200, 200},
                                           CapCase{kAluminum, 200, 200}, CapCase{kGrain, 250, 240},
                                           CapCase{kSteel, 250, 240}, CapCase{kAluminum, 250, 250},
                                           CapCase{kAluminum, 600, 300}));

// Every market, at every starport and over many games, keeps the invariants that buying and
// selling rely on; the previous market stays in the lots, as it does between visits.
TEST(MarketInvariants, HoldAcrossManyMarkets) {
    // The percents of all 14 price indexes, 0 to 13; any other value means a lot was priced
    // outside the table.
    const std::set<std::int32_t> percents{40,  50,  70,  80,  90,  100, 110,
                                          120, 130, 150, 170, 200, 300, 400};
    SeededRandom random(20240611);
    Game game(random);
    for (std::int32_t capacity : {200, 600}) {
        game.state.cargo_capacity = capacity;
        for (int round = 0; round < 300; ++round) {
            for (int port = 0; port < kStarportCount; ++port) {
                game.state.current_port = port;
                generate_market(game);
                ASSERT_EQ(game.state.lots_left, 8);
                std::set<int> kinds;
                for (const CargoLot& lot : game.port_lots) {
                    ASSERT_GE(lot.commodity, 0);
                    ASSERT_LT(lot.commodity, kCommodityCount);
                    kinds.insert(lot.commodity);
                    ASSERT_EQ(percents.count(lot.percent), 1u) << lot.percent;
                    // With all weights 0 the index stays within 1 to 11, so the 40, 300 and 400 %
                    // at the ends are out of reach.
                    if (port == kSirius || port == kLuyten726) {
                        ASSERT_GE(lot.percent, 50);
                        ASSERT_LE(lot.percent, 200);
                    }
                    const auto& kind = commodities[static_cast<std::size_t>(lot.commodity)];
                    // A die shows at least 1, so Grain with 8 dice and 5-ton units has at least 40
                    // tons. A smaller capacity would become the lower bound instead.
                    const std::int32_t least = kind.lot_dice * ton_unit(lot.commodity);
                    ASSERT_GE(lot.tons, least < capacity ? least : capacity);
                    ASSERT_LE(lot.tons, capacity);
                    // Working the value out again from the stored tons catches one computed before
                    // the cut.
                    ASSERT_EQ(lot.value, lot_value(lot.tons, lot.commodity, lot.percent));
                }
                ASSERT_EQ(kinds.size(), 8u) << "a commodity offered twice at port " << port;
            }
        }
    }
}

// --- appraise_cargo ------------------------------------------------------------------------

class AppraiseCargo : public test::ScriptedGameTest {
protected:
    // Offers three kinds in separate slots with gaps between them. The lots' value of 1 is a
    // filler: appraisal takes only the percent from a lot and works out the bay's value from the
    // bay's own tons.
    AppraiseCargo() {
        state.current_port = kSirius;
        state.class_weights = {9, 9, 9, 9, 9, 9};  // stale: appraisal recomputes them
        game.port_lots[0] = cargo(kTools, 2, 1, 300);
        game.port_lots[3] = cargo(kCrystals, 6, 1, 70);
        game.port_lots[6] = cargo(kMedicine, 1, 1, 150);
    }

    CargoLot& bay(int index) { return game.cargo_bays[static_cast<std::size_t>(index)]; }
};

// Both Crystals bays take the 70 % of slot 3, whatever percent they held: 3 tons x 20,000 at 70 %
// is 42,000. A draw taken here would shift the random numbers that follow.
TEST_F(AppraiseCargo, UsesThePortsPercentForAKindItOffers) {
    bay(4) = cargo(kCrystals, 3, 99'999, 400);
    bay(4).bought_here = true;
    bay(9) = cargo(kCrystals, 5, 1, 40);
    appraise_cargo(game);  // no draws scripted: none may be taken
    EXPECT_EQ(bay(4).percent, 70);
    EXPECT_EQ(bay(4).value, 42'000);
    EXPECT_FALSE(bay(4).bought_here);
    EXPECT_EQ(bay(9).percent, 70);
    EXPECT_EQ(bay(9).value, 70'000);
    EXPECT_EQ(random.drawn(), 0u);
}

// Bays are priced in index order with two draws for each bay whose kind the port lacks, so the two
// Grain bays end up at different percents. Medicine in bay 8 takes 150 % from slot 6 without a
// draw, which leaves the third pair to bay 11.
TEST_F(AppraiseCargo, DrawsAFreshPercentForEachBayOfAKindNotOffered) {
    bay(2) = cargo(kGrain, 40, 1, 100);
    bay(7) = cargo(kGrain, 40, 1, 100);
    bay(8) = cargo(kMedicine, 1, 1, 100);  // offered: no draw between the two Grain bays
    bay(11) = cargo(kAmmunition, 10, 1, 100);
    bay(11).bought_here = true;
    random.add({draw_for(0, 6), draw_for(0, 6)});  // bay 2: index 1, 50 %
    random.add({draw_for(5, 6), draw_for(4, 6)});  // bay 7: index 10, 170 %
    random.add({draw_for(2, 6), draw_for(2, 6)});  // bay 11: index 5, 100 %
    appraise_cargo(game);
    EXPECT_EQ(bay(2).percent, 50);
    EXPECT_EQ(bay(2).value, 6'000);
    EXPECT_EQ(bay(7).percent, 170);
    EXPECT_EQ(bay(7).value, 20'400);
    EXPECT_EQ(bay(8).percent, 150);
    EXPECT_EQ(bay(8).value, 150'000);
    EXPECT_EQ(bay(11).percent, 100);
    EXPECT_EQ(bay(11).value, 300'000);
    EXPECT_FALSE(bay(11).bought_here);
    EXPECT_EQ(state.class_weights, (std::array<std::int32_t, 6>{}));
    EXPECT_TRUE(random.used_up());
}

// A bay counts as empty by its commodity alone. The other fields hold recognisable leftovers, in
// the first and the last bay, to show that appraisal neither rewrites nor clears them.
TEST_F(AppraiseCargo, LeavesEmptyBaysUntouched) {
    CargoLot leftover = cargo(kNoCommodity, 17, 4'321, 130);
    leftover.origin_port = 3;
    leftover.bought_here = true;
    bay(0) = leftover;
    bay(19) = leftover;
    appraise_cargo(game);
    for (int index : {0, 19}) {
        EXPECT_EQ(bay(index).commodity, kNoCommodity);
        EXPECT_EQ(bay(index).tons, 17);
        EXPECT_EQ(bay(index).value, 4'321);
        EXPECT_EQ(bay(index).percent, 130);
        EXPECT_EQ(bay(index).origin_port, 3);
        EXPECT_TRUE(bay(index).bought_here);
    }
    EXPECT_EQ(random.drawn(), 0u);
}

TEST_F(AppraiseCargo, PricesAtTheCurrentStarportsWeights) {
    state.current_port = kSolIndex;  // Crystals are always 40 % at Sol, Grain always 400 %
    // With no lots on offer, both kinds need a fresh percent.
    game.port_lots = {};
    bay(0) = cargo(kCrystals, 3, 1, 70);
    bay(1) = cargo(kGrain, 10, 1, 70);
    // The draws pull against the clamp: Crystals get 5 + 5 + 1 - 34 = -23, held at 0, and Grain 0
    // + 0 + 1 + 35 = 36, held at 13. They are taken even though they cannot change the result.
    random.add({draw_for(5, 6), draw_for(5, 6), draw_for(0, 6), draw_for(0, 6)});
    appraise_cargo(game);
    EXPECT_EQ(bay(0).percent, 40);
    EXPECT_EQ(bay(0).value, 24'000);
    EXPECT_EQ(bay(1).percent, 400);
    EXPECT_EQ(bay(1).value, 12'000);
    EXPECT_TRUE(random.used_up());
}

}  // namespace
}  // namespace quenthar
