// Buying lots into the hold and selling bays, with the counts the screens rely on.
#include "market/trade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>

#include "game_builders.h"
#include "market/hold.h"

namespace quenthar {
namespace {

using test::cargo;
using test::count_empty;

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();

// A ship at Sol with the starting balance and hold, in front of a market of eight lots.
class Trade : public test::ScriptedGameTest {
protected:
    // Slots differ in commodity, tonnage, value and percent, so a mix-up of lots shows: slot 4
    // holds commodity 4, 5 tons, 50,000 credits and 104 percent. The lots are written directly, so
    // recount must then bring free_bays and lots_left into line. Commodity 0 is real cargo, not
    // the mark of an empty lot.
    Trade() {
        state.current_port = kSolIndex;
        state.credits = 2'000'000;
        state.cargo_capacity = 200;
        for (int slot = 0; slot < kPortLotCount; ++slot) {
            lot(slot) = cargo(slot, 1 + slot, 10'000 * (slot + 1), 100 + slot);
        }
        test::recount(game);
    }

    // The references let a test write a lot or bay in place. Such a write leaves the stored counts
    // alone, so a test that fills or empties one this way must call recount before relying on
    // them.
    CargoLot& lot(int index) { return game.port_lots[static_cast<std::size_t>(index)]; }
    CargoLot& bay(int index) { return game.cargo_bays[static_cast<std::size_t>(index)]; }

    void stow(int index, const CargoLot& cargo_lot) {
        bay(index) = cargo_lot;
        test::recount(game);
    }

    // Compares the stored counts with a fresh count of the arrays. free_bays counts empty places
    // but lots_left counts filled ones, hence the subtraction.
    void expect_counts_match() {
        EXPECT_EQ(state.free_bays, count_empty(game.cargo_bays));
        EXPECT_EQ(state.lots_left, kPortLotCount - count_empty(game.port_lots));
    }
};

TEST_F(Trade, CargoWeightAndFreeBayOfEmptyAndFullHolds) {
    EXPECT_EQ(cargo_weight(game), 0);
    EXPECT_EQ(find_free_bay(game), 0);
    for (int index = 0; index < kCargoBayCount; ++index) stow(index, cargo(10, 10, 1, 100));
    EXPECT_EQ(cargo_weight(game), 200);
    EXPECT_EQ(find_free_bay(game), -1);
    // No recount follows, so the stored free_bays is out of date and find_free_bay must look at
    // the bays themselves to return 13. The bay keeps its 10 tons, which cargo_weight has to skip:
    // 20 * 10 - 10 = 190.
    bay(13).commodity = kNoCommodity;  // its tons no longer count
    EXPECT_EQ(cargo_weight(game), 190);
    EXPECT_EQ(find_free_bay(game), 13);
}

struct OpenCase {
    std::int16_t free_bays;
    std::int32_t lots_left;
    BuyRefusal refusal;
};

class OpenBuyScreen : public Trade, public ::testing::WithParamInterface<OpenCase> {};

// The counts are set by hand and need not match the arrays, where the hold is empty and the port
// has eight lots. check_can_buy has to go by the stored counts, which is why buying and selling
// must keep them exact.
TEST_P(OpenBuyScreen, TestsBaysBeforePortLots) {
    state.free_bays = GetParam().free_bays;
    state.lots_left = GetParam().lots_left;
    EXPECT_EQ(check_can_buy(game), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(Order, OpenBuyScreen,
                         ::testing::Values(OpenCase{0, 0, BuyRefusal::kBaysFull},
                                           OpenCase{0, 5, BuyRefusal::kBaysFull},
                                           OpenCase{1, 0, BuyRefusal::kPortSoldOut},
                                           OpenCase{1, 1, BuyRefusal::kNone},
                                           OpenCase{20, 8, BuyRefusal::kNone}));

struct LotCase {
    const char* name;
    bool lot_empty;
    std::int32_t value;
    std::int32_t tons;
    std::int32_t credits;
    std::int32_t tons_aboard;
    BuyRefusal refusal;
};

class ChooseLot : public Trade, public ::testing::WithParamInterface<LotCase> {};

TEST_P(ChooseLot, RefusesInOrderEmptyThenCreditsThenTonnage) {
    const LotCase& c = GetParam();
    // An empty lot still gets its tons and value here, so the commodity alone must mark it as
    // empty.
    lot(2) = cargo(c.lot_empty ? kNoCommodity : 30, c.tons, c.value, 100);
    state.credits = c.credits;
    if (c.tons_aboard > 0) stow(0, cargo(31, c.tons_aboard, 1, 100));
    EXPECT_EQ(check_lot(game, 2), c.refusal) << c.name;
}

// The price must stay below the balance, but the tonnage may reach the capacity: with 190 tons
// aboard and room for 200, 10 tons pass and 11 do not. A lot that is both too dear and too heavy
// is refused for the credits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseLot,
    ::testing::Values(
        LotCase{"empty lot, whatever else", true, 5'000'000, 500, 0, 190, BuyRefusal::kLotEmpty},
        LotCase{"costs the whole balance", false, 1'000'000, 10, 1'000'000, 0,
                BuyRefusal::kNotEnoughCredits},
        LotCase{"one credit cheaper", false, 999'999, 10, 1'000'000, 0, BuyRefusal::kNone},
        LotCase{"dear and heavy: credits first", false, 5'000'000, 11, 1'000'000, 190,
                BuyRefusal::kNotEnoughCredits},
        LotCase{"fills the hold exactly", false, 1, 10, 1'000'000, 190, BuyRefusal::kNone},
        LotCase{"one ton too many", false, 1, 11, 1'000'000, 190, BuyRefusal::kTooHeavy},
        LotCase{"negative balance", false, 1, 1, -5, 0, BuyRefusal::kNotEnoughCredits}));

TEST_F(Trade, BuyingMovesTheLotIntoTheLowestEmptyBay) {
    stow(0, cargo(20, 5, 1, 100));
    stow(2, cargo(21, 5, 1, 100));
    CargoLot& chosen = lot(4);
    // Set before the purchase, so that the check on bay 1 shows buy_lot stamping the current port
    // over the lot's own.
    chosen.origin_port = 9;
    ASSERT_EQ(check_lot(game, 4), BuyRefusal::kNone);
    buy_lot(game, 4);

    EXPECT_EQ(bay(1).commodity, 4);
    EXPECT_EQ(bay(1).tons, 5);
    EXPECT_EQ(bay(1).value, 50'000);
    EXPECT_EQ(bay(1).percent, 104);
    EXPECT_EQ(bay(1).origin_port, kSolIndex);
    EXPECT_TRUE(bay(1).bought_here);
    EXPECT_EQ(lot(4).commodity, kNoCommodity);
    EXPECT_EQ(lot(4).value, 50'000);  // only the commodity of the lot is cleared
    EXPECT_EQ(state.credits, 1'950'000);
    // Twenty bays, less the two stowed and the one just filled.
    EXPECT_EQ(state.free_bays, 17);
    EXPECT_EQ(state.lots_left, 7);
    EXPECT_EQ(state.game_time, 0.003f);
    EXPECT_EQ(state.lease_time, 0.003f);
    expect_counts_match();
    EXPECT_EQ(random.drawn(), 0u);
}

TEST_F(Trade, ALotOneCreditCheaperThanTheBalanceLeavesOneCredit) {
    // The price becomes 1,999,999. No recount is needed because the lot stays filled.
    lot(0).value = state.credits - 1;
    ASSERT_EQ(check_lot(game, 0), BuyRefusal::kNone);
    buy_lot(game, 0);
    EXPECT_EQ(state.credits, 1);
}

// The lots weigh 1 + 2 + ... + 8 = 36 tons and fill bays 0 to 7, so bay 3 holds cargo bought here.
// Selling it puts one lot back in the port, and check_can_buy allows a purchase again.
TEST_F(Trade, BuyingAllEightLotsSellsOutThePort) {
    state.credits = kMost;
    for (int slot = 0; slot < kPortLotCount; ++slot) buy_lot(game, slot);
    EXPECT_EQ(state.lots_left, 0);
    EXPECT_EQ(check_can_buy(game), BuyRefusal::kPortSoldOut);
    sell_bay(game, 3);
    EXPECT_EQ(state.lots_left, 1);
    EXPECT_EQ(check_can_buy(game), BuyRefusal::kNone);
    expect_counts_match();
}

TEST_F(Trade, CargoBoughtHereReturnsToTheFirstEmptyLot) {
    // The remarks on these two purchases count from one; by index, slot 2 goes to bay 0 and slot 4
    // to bay 1.
    buy_lot(game, 2);  // lot 3 into bay 1
    buy_lot(game, 4);  // lot 5 into bay 2
    // A copy, because sell_bay clears the bay's commodity. This cargo came from slot 4 but returns
    // to slot 2, the lowest empty one, so slot 4 stays empty.
    const CargoLot bought = bay(1);
    sell_bay(game, 1);
    EXPECT_EQ(lot(2).commodity, bought.commodity);
    EXPECT_EQ(lot(2).tons, bought.tons);
    EXPECT_EQ(lot(2).value, bought.value);
    EXPECT_EQ(lot(2).percent, bought.percent);
    EXPECT_EQ(lot(4).commodity, kNoCommodity);
    EXPECT_EQ(bay(1).commodity, kNoCommodity);
    EXPECT_FALSE(bay(1).bought_here);
    EXPECT_EQ(state.lots_left, 7);
    expect_counts_match();
}

TEST_F(Trade, BuyingAndSellingBackRestoresTheBalanceAndTakesTwoTrades) {
    // Copied before the purchase, which clears the lot's commodity. Slot 6 is then the only empty
    // lot, so the cargo lands back where it came from, and 70,000 credits are paid and regained.
    const CargoLot offered = lot(6);
    buy_lot(game, 6);
    sell_bay(game, 0);
    EXPECT_EQ(state.credits, 2'000'000);
    EXPECT_EQ(lot(0).commodity, 0);  // untouched
    EXPECT_EQ(lot(6).commodity, offered.commodity);
    EXPECT_EQ(lot(6).value, offered.value);
    EXPECT_FLOAT_EQ(state.game_time, 0.006f);
    EXPECT_FLOAT_EQ(state.lease_time, 0.006f);
    EXPECT_EQ(state.free_bays, 20);
    EXPECT_EQ(state.lots_left, 8);
}

// The sale pays the cargo's value, 2,000,000 + 123,456, but adds nothing to the port: lots_left
// stays at the 7 that recount found, although slot 3 has room.
TEST_F(Trade, CargoFromElsewhereLeavesTheGameWhenSold) {
    CargoLot foreign = cargo(30, 40, 123'456, 90);
    foreign.origin_port = 2;
    stow(5, foreign);
    lot(3).commodity = kNoCommodity;  // an empty lot it must not fill
    test::recount(game);
    sell_bay(game, 5);
    EXPECT_EQ(state.credits, 2'123'456);
    EXPECT_EQ(lot(3).commodity, kNoCommodity);
    EXPECT_EQ(state.lots_left, 7);
    // The emptied bay keeps its old fields; nothing reads them while it is empty.
    EXPECT_EQ(bay(5).commodity, kNoCommodity);
    EXPECT_EQ(bay(5).tons, 40);
    EXPECT_EQ(bay(5).value, 123'456);
    EXPECT_EQ(bay(5).percent, 90);
    EXPECT_EQ(bay(5).origin_port, 2);
    expect_counts_match();
}

TEST_F(Trade, SellingAllTakesEveryBayInOrderAndTimeForEach) {
    // Bay 1 is filled first so that the purchases go to bays 0 and 2 around it. Buying slot 5
    // before slot 2 makes bay order differ from slot order, which shows up in where the cargo
    // returns.
    stow(1, cargo(30, 40, 100'000, 90));
    buy_lot(game, 5);  // into bay 0, bought here
    buy_lot(game, 2);  // into bay 2, bought here
    stow(9, cargo(31, 30, 300'000, 90));
    stow(19, cargo(32, 20, 50'000, 90));
    // Taken after the two purchases: 2,000,000 - 60,000 - 30,000 = 1,910,000. The five sales bring
    // 540,000, for a final 2,450,000.
    const std::int32_t before = state.credits;
    const float years_before = state.game_time;
    sell_all(game);
    EXPECT_EQ(state.credits, before + 60'000 + 100'000 + 30'000 + 300'000 + 50'000);
    EXPECT_EQ(state.free_bays, 20);
    EXPECT_EQ(state.lots_left, 8);
    // Bought-here cargo goes back in bay order into the first empty lots: bay 0's cargo (from
    // slot 5) into slot 2, then bay 2's (from slot 2) into slot 5.
    EXPECT_EQ(lot(2).commodity, 5);
    EXPECT_EQ(lot(5).commodity, 2);
    EXPECT_NEAR(state.game_time - years_before, 5 * 0.003, 1e-6);
    // years_before was read from game_time but serves here too, since both clocks start level and
    // trades move them alike. The tolerance allows for rounding over repeated float additions.
    EXPECT_NEAR(state.lease_time - years_before, 5 * 0.003, 1e-6);
    EXPECT_EQ(cargo_weight(game), 0);
    expect_counts_match();
}

struct SaleCase {
    std::int32_t credits;
    std::int32_t first_value;
    std::int32_t second_value;
    std::int32_t after;
};

class SaleSaturates : public Trade, public ::testing::WithParamInterface<SaleCase> {};

TEST_P(SaleSaturates, InsteadOfWrapping) {
    const SaleCase& c = GetParam();
    state.credits = c.credits;
    stow(0, cargo(30, 1, c.first_value, 400));
    stow(1, cargo(31, 1, c.second_value, 400));
    sell_all(game);
    EXPECT_EQ(state.credits, c.after);
}

// 2,100,000,000 + 47,483,647 is exactly kMost, one credit less stays just under it, and larger
// sums stop there. Two sales of 1,812,000,000 would make 3,624,000,000. The last row climbs out of
// debt: -1,500,000 + 2,000,000 = 500,000.
INSTANTIATE_TEST_SUITE_P(Cases, SaleSaturates,
                         ::testing::Values(SaleCase{2'100'000'000, 47'483'647, 0, kMost},
                                           SaleCase{2'100'000'000, 47'483'646, 0, kMost - 1},
                                           SaleCase{2'100'000'000, 100'000'000, 0, kMost},
                                           SaleCase{0, 1'812'000'000, 1'812'000'000, kMost},
                                           SaleCase{kMost, kMost, kMost, kMost},
                                           SaleCase{-1'500'000, 1'000'000, 1'000'000, 500'000}));

// Random buys and sells within the rules keep the counts true, the lots free of duplicates,
// and one empty lot for every bay bought here.
TEST(TradeInvariants, HoldThroughARandomVisit) {
    // The fixed seed repeats the same choices on each run. The game itself gets a source with an
    // empty script, so a draw made by a trading rule fails the test.
    SeededRandom choices(77);
    test::ScriptedRandom unused;
    for (int visit = 0; visit < 200; ++visit) {
        Game game(unused);
        game.state.credits = 50'000'000;
        game.state.cargo_capacity = 600;
        for (int slot = 0; slot < kPortLotCount; ++slot) {
            game.port_lots[static_cast<std::size_t>(slot)] = cargo(slot * 4, 10, 10'000, 100);
        }
        // Bays 0, 3, ... 15 get commodities 1, 6, 11, 16, 21 and 26. Commodity 16 is also on offer
        // in the port, which is allowed because only the port's lots must differ. Six bays and
        // eight lots fill at most 14 bays with 140 tons, so neither room nor capacity runs out.
        for (int index = 0; index < 6; ++index) {  // cargo brought from elsewhere
            game.cargo_bays[static_cast<std::size_t>(index * 3)] =
                cargo(index * 5 + 1, 10, 5'000, 90);
        }
        test::recount(game);
        for (int step = 0; step < 60; ++step) {
            // One number picks both action and place; dividing by 3 drops the remainder already
            // used. 99 sells all, 100 is even and buys slot 33 % 8 = 1, and 101 is odd and sells
            // bay 33 % 20 = 13.
            const int pick = choices.next();
            if (pick % 3 == 0) {
                sell_all(game);
            } else if (pick % 2 == 0) {
                const int slot = pick / 3 % kPortLotCount;
                if (check_can_buy(game) == BuyRefusal::kNone &&
                    check_lot(game, slot) == BuyRefusal::kNone) {
                    buy_lot(game, slot);
                }
            } else {
                const int index = pick / 3 % kCargoBayCount;
                if (!game.cargo_bays[static_cast<std::size_t>(index)].empty())
                    sell_bay(game, index);
            }
            // Checked after each step, including those where a purchase was refused or the bay was
            // empty. ASSERT ends the test at the first broken rule, before later steps build on
            // it.
            ASSERT_EQ(game.state.free_bays, count_empty(game.cargo_bays));
            ASSERT_EQ(game.state.lots_left, kPortLotCount - count_empty(game.port_lots));
            std::set<int> kinds;
            int flagged = 0;
            for (const CargoLot& lot : game.port_lots) {
                if (!lot.empty()) {
                    // insert() reports false in second when the commodity is already in the set,
                    // that is, when two filled lots share it.
                    ASSERT_TRUE(kinds.insert(lot.commodity).second);
                }
            }
            for (const CargoLot& held : game.cargo_bays) {
                flagged += !held.empty() && held.bought_here ? 1 : 0;
            }
            // A purchase empties one lot and flags one bay, and selling that bay fills a lot
            // again, so the two numbers move together. Cargo from elsewhere carries no flag and
            // must not disturb them.
            ASSERT_EQ(flagged, count_empty(game.port_lots));
            ASSERT_LE(cargo_weight(game), game.state.cargo_capacity);
        }
    }
}

}  // namespace
}  // namespace quenthar
