// Buying and selling at the port: the buy listing, a lot bought and sold back, the refusals and
// their order, selling by bay or all at once, and the answers that change nothing.
#include <gtest/gtest.h>

#include "trading_screens.h"

namespace quenthar::e2e {
namespace {

// The prompt is 34 characters long and starts at column 17, so the answer is read and echoed at
// column 51.
constexpr std::string_view kBuyPrompt = "Select lot to purchase by number: ";
// These 26 characters from column 17 put the typed bay number at column 43.
constexpr std::string_view kSellPrompt = "Select cargo bay to sell: ";

// A position where any purchase or sale that goes through shows itself: the balance is 40
// times the salary with every strike threshold at 1, so the crew strikes, and the lease
// runs out with the trade's 0.003 years.
const std::vector<std::string> kTrapped{"--credits",    "20000000", "--roll-range", "1",
                                        "--lease-time", "1.999",    "--game-time",  "1.999"};

// The index counts from 0 while the screens count from 1, so index 1 is listed as bay 2. In
// "36:5:2500:125:2" the parts are the kind of cargo (36 is steel), tons, price, percentage and the
// port of origin, also counted from 0 (2 is Sirius).
std::vector<std::string> bay(int index, const std::string& cargo) {
    return {"--bay", std::to_string(index) + ":" + cargo};
}

// Takes the same parts as a bay but without an origin, and the index again counts from 0: lot(2,
// ...) is bought with the key 3. Lots not named here keep the cargo drawn for Sol's market.
std::vector<std::string> lot(int index, const std::string& cargo) {
    return {"--lot", std::to_string(index) + ":" + cargo};
}

// A new game draws a market for Sol, so a sold-out port has to be made by emptying each of the
// eight lots by its index, 0 to 7.
std::vector<std::string> no_lots() {
    std::vector<std::string> options;
    for (int i = 0; i < 8; ++i) options.insert(options.end(), {"--empty-lot", std::to_string(i)});
    return options;
}

// Bays 1 to `count` hold a ton of steel each.
std::vector<std::string> hold_with(int count) {
    // One ton in each bay keeps the load far below the tonnage limit, so even 20 full bays can
    // only be refused for the number of bays.
    std::vector<std::string> options;
    for (int i = 0; i < count; ++i) options = options + bay(i, "36:1:1000:100:2");
    return options;
}

// Opens the buy listing from the menu.
testing::AssertionResult open_listing(Terminal& terminal) {
    // The menu must already be waiting for a key. This fails when the purchase is refused before
    // the listing opens, so tests of such refusals send the key themselves.
    terminal.send("B");
    return await_prompt(terminal, 17, 17, kBuyPrompt);
}

TEST(BuyCargo, ListsTheEightLotsUnderTheirHeadings) {
    // The prepared lots are the first and the last, which pins both ends of the listing; lot 4 is
    // emptied to show a gap between filled lines.
    Terminal terminal(prepared_game(lot(0, "4:10:500000:150") + lot(7, "9:3:226500000:100") +
                                    std::vector<std::string>{"--empty-lot", "3"}));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_listing(terminal));

    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Buy Cargo at Sol]", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 4, "No.", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 8, "Description", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 31, "Tons", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 38, "Price", kBold));
    EXPECT_TRUE(shows_text(terminal, 2, 53, "%", kBold));
    EXPECT_TRUE(shows_text(terminal, 3, 1, rule(78), kBold));
    // Lot k + 1 stands in row 4 + k, so index 0 is in row 4, the emptied index 3 in row 7 and
    // index 7 in row 11. An empty lot keeps its number.
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(shows_text(terminal, 4 + k, 4, std::to_string(k + 1) + ".", kPlain));
    }
    EXPECT_TRUE(shows_text(terminal, 4, 8, "Gems", kPlain));
    // The blank after the figure is part of the check: without it, 100 tons would also match.
    EXPECT_TRUE(shows_text(terminal, 4, 31, "10 ", kPlain));
    EXPECT_TRUE(shows_text(terminal, 4, 38, "500,000 ", kPlain));
    EXPECT_TRUE(shows_text(terminal, 4, 53, "150", kPlain));
    EXPECT_TRUE(shows_text(terminal, 11, 8, "Planetary Matrix", kPlain));
    EXPECT_TRUE(shows_text(terminal, 11, 38, "226,500,000", kPlain));
    EXPECT_TRUE(shows_text(terminal, 7, 8, "EMPTY", kEmptyLot));
    // EMPTY covers columns 8 to 12; from there on no tons, price or percentage may be left.
    EXPECT_TRUE(blank(terminal, 7, 13, 78));
    EXPECT_TRUE(shows_text(terminal, 17, 17, kBuyPrompt, kPlain));
    EXPECT_EQ(terminal.cursor(), (Position{17, 51}));
    EXPECT_TRUE(terminal.cursor_visible());

    // Enter without a number leaves the listing without buying.
    terminal.send(keys::kEnter);
    EXPECT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The trip of one cargo from lot 3 to bay 1 and back. Selling at the port of origin pays what was
// paid, so only the time tells that two trades took place.
TEST(BuyCargo, BuyingAndSellingBackRestoresBalanceAndLot) {
    Terminal terminal(prepared_game(lot(2, "4:10:500000:150")));
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_status(terminal, "2,000,000", "0.000", "0"));

    ASSERT_TRUE(open_listing(terminal));
    // The listing acts on a single key, without Enter; the sell prompt below needs Enter after the
    // number.
    terminal.send("3");
    ASSERT_TRUE(await_popup(terminal, "Thank you for your purchase!"));
    // The checks from here to the next wait read the screen as it stood when the pop-up came. A
    // wait between them would let the screen move on, since the pop-up may have no pause.
    EXPECT_TRUE(shows_text(terminal, 11, 21, "Thank you for your purchase!", kThanks));
    EXPECT_TRUE(shows_text(terminal, 17, 51, "3"));  // the key, echoed
    // The status bar tells the new figures before the pop-up comes.
    EXPECT_TRUE(shows_status(terminal, "1,500,000", "0.003", "1"));

    ASSERT_TRUE(await_menu(terminal));
    // The cargo list must show the tons, price and percentage taken over from the lot, with the
    // port where it was bought added. The price is for the whole lot: 2,000,000 - 500,000 left
    // 1,500,000 above, not ten times that less.
    terminal.send("L");
    ASSERT_TRUE(await_prompt(terminal, 20, 20, "Press any key"));
    EXPECT_TRUE(shows_text(terminal, 4, 4, "1.  Gems"));
    EXPECT_TRUE(shows_text(terminal, 4, 31, "10"));
    EXPECT_TRUE(shows_text(terminal, 4, 38, "500,000"));
    EXPECT_TRUE(shows_text(terminal, 4, 50, "150"));
    EXPECT_TRUE(shows_text(terminal, 4, 56, "Sol"));
    terminal.send(" ");

    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_listing(terminal));
    // The bought lot stays in row 6 as an empty line; the lots below do not move up.
    EXPECT_TRUE(shows_text(terminal, 6, 8, "EMPTY", kEmptyLot));
    EXPECT_TRUE(blank(terminal, 6, 13, 78));
    terminal.send(keys::kEnter);

    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    terminal.send("S");
    ASSERT_TRUE(await_prompt(terminal, 20, 17, kSellPrompt));
    terminal.send("1");
    // Waiting for the echo before Enter proves that the number is shown while it can still be
    // changed or confirmed.
    ASSERT_TRUE(terminal.wait_for_text_at(20, 43, "1")) << terminal.dump();
    terminal.send(keys::kEnter);
    ASSERT_TRUE(await_popup(terminal, "Thank you for your business"));
    EXPECT_TRUE(shows_text(terminal, 11, 21, "Thank you for your business", kThanks));
    // 1,500,000 + 500,000 restores the balance, and each of the two trades took 0.003 years.
    EXPECT_TRUE(shows_status(terminal, "2,000,000", "0.006", "0"));

    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_listing(terminal));
    EXPECT_TRUE(shows_text(terminal, 6, 8, "Gems", kPlain));
    EXPECT_TRUE(shows_text(terminal, 6, 31, "10 "));
    EXPECT_TRUE(shows_text(terminal, 6, 38, "500,000 "));
    EXPECT_TRUE(shows_text(terminal, 6, 53, "150"));
    terminal.send(keys::kEnter);
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Lots 3 and 5 go into the free bays 1 and 3 (bay 2 holds steel from Sirius); selling bay 3
// puts lot 5's cargo into lot 3, the first empty one.
TEST(BuyCargo, CargoSoldBackFillsTheFirstEmptyLot) {
    Terminal terminal(prepared_game(lot(2, "4:10:500000:150") + lot(4, "0:20:300000:75") +
                                    bay(1, "36:5:2500:125:2")));
    ASSERT_TRUE(await_menu(terminal));
    // A trade ends at the menu, so each purchase has to open the listing anew.
    for (const char* key : {"3", "5"}) {
        ASSERT_TRUE(open_listing(terminal));
        terminal.send(key);
        ASSERT_TRUE(await_popup(terminal, "Thank you for your purchase!"));
        ASSERT_TRUE(await_menu(terminal));
    }
    // 2,000,000 - 500,000 - 300,000 leaves 1,200,000 after two trades of 0.003 years; the third
    // bay in use is the steel that was there from the start.
    EXPECT_TRUE(shows_status(terminal, "1,200,000", "0.006", "3"));

    terminal.send("S");
    ASSERT_TRUE(await_prompt(terminal, 20, 17, kSellPrompt));
    EXPECT_TRUE(shows_text(terminal, 4, 4, "1.  Gems"));
    EXPECT_TRUE(shows_text(terminal, 4, 56, "Sol"));
    EXPECT_TRUE(shows_text(terminal, 5, 4, "2.  Steel"));
    EXPECT_TRUE(shows_text(terminal, 5, 56, "Sirius"));
    EXPECT_TRUE(shows_text(terminal, 6, 4, "3.  Crystals"));
    EXPECT_TRUE(shows_text(terminal, 6, 56, "Sol"));
    terminal.send("3\r");
    ASSERT_TRUE(await_popup(terminal, "Thank you for your business"));
    // The crystals bring back their 300,000, and the third trade makes the time 0.009.
    EXPECT_TRUE(shows_status(terminal, "1,500,000", "0.009", "2"));

    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_listing(terminal));
    // Lots 3 and 5 were both empty. The crystals came from lot 5, yet they appear in row 6, and
    // row 8 stays empty.
    EXPECT_TRUE(shows_text(terminal, 6, 8, "Crystals", kPlain));
    EXPECT_TRUE(shows_text(terminal, 6, 31, "20 "));
    EXPECT_TRUE(shows_text(terminal, 6, 38, "300,000 "));
    EXPECT_TRUE(shows_text(terminal, 6, 53, "75 "));
    EXPECT_TRUE(shows_text(terminal, 8, 8, "EMPTY", kEmptyLot));
    terminal.send(keys::kEnter);
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// One purchase that must be refused. The options are added to kTrapped, so they should not set its
// credits, times or roll range again.
struct BuyRefusalCase {
    const char* name;
    std::vector<std::string> options;
    const char* key;  // at the listing; none when the refusal comes before it
    std::string_view message;
    const char* bays;  // in use, before and after
};

class RefusedPurchase : public testing::TestWithParam<BuyRefusalCase> {};

// Each refusal shows its pop-up and changes nothing: no credits, time, bay, strike or lease.
TEST_P(RefusedPurchase, ShowsItsReasonAndChangesNothing) {
    const BuyRefusalCase& refusal = GetParam();
    Terminal terminal(prepared_game(kTrapped + refusal.options));
    ASSERT_TRUE(await_menu(terminal));
    // Without a key the refusal answers the menu command itself and the listing never opens, so
    // waiting for its prompt would fail.
    if (refusal.key == nullptr) {
        terminal.send("B");
    } else {
        ASSERT_TRUE(open_listing(terminal));
        terminal.send(refusal.key);
    }
    ASSERT_TRUE(await_popup(terminal, refusal.message));
    EXPECT_TRUE(shows_text(terminal, 11, 21, refusal.message, kRefusal));
    // The first two refusals come over the menu, the others over the listing.
    EXPECT_TRUE(shows_text(terminal, 0, 27,
                           refusal.key == nullptr ? "[Welcome to Sol]" : "[Buy Cargo at Sol]"));

    // Had the purchase gone through, a strike or the expired lease would show here: 1.999 + 0.003
    // years is past the lease of 2.000.
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_status(terminal, "20,000,000", "1.999", refusal.bays));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Cases with two reasons at once fix the order: full bays before a sold-out port, credits before
// tonnage. A price equal to the balance of 20,000,000 is refused, since a credit must be left, and
// 190 + 11 = 201 tons is one above the limit of 200.
INSTANTIATE_TEST_SUITE_P(
    InOrder, RefusedPurchase,
    testing::Values(
        BuyRefusalCase{"BaysFullBeforeSoldOut", hold_with(20) + no_lots(), nullptr,
                       "All cargo bays are full", "20"},
        BuyRefusalCase{"BaysFull", hold_with(20), nullptr, "All cargo bays are full", "20"},
        BuyRefusalCase{"PortSoldOut", no_lots(), nullptr, "All cargo in port has been sold", "0"},
        BuyRefusalCase{"LotEmpty", {"--empty-lot", "3"}, "4", "Lot is empty", "0"},
        BuyRefusalCase{"CostsTheWholeBalance", lot(0, "4:10:20000000:100"), "1",
                       "You don't have enough credits", "0"},
        BuyRefusalCase{"CreditsBeforeTonnage", lot(0, "4:300:25000000:100"), "1",
                       "You don't have enough credits", "0"},
        BuyRefusalCase{"OneTonTooMany", bay(0, "36:190:1000:100:2") + lot(0, "0:11:1000:100"), "1",
                       "Tonnage exceeds ship limit", "1"}),
    ByName{});

// The bytes are what the terminal sends for one key press; arrow and function keys send several.
struct SilentKey {
    const char* name;
    std::string_view bytes;
};

class KeyAtBuyPrompt : public testing::TestWithParam<SilentKey> {};

// The position is the trapped one, so a key wrongly taken for a lot number would change the status
// bar.
TEST_P(KeyAtBuyPrompt, ReturnsWithoutAWord) {
    Terminal terminal(prepared_game(kTrapped));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_listing(terminal));
    terminal.send(GetParam().bytes);
    ASSERT_TRUE(back_at_menu_without_popup(terminal));
    EXPECT_TRUE(shows_status(terminal, "20,000,000", "1.999", "0"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Zero and nine lie just outside the lot numbers 1 to 8; the other keys are no digits at all.
INSTANTIATE_TEST_SUITE_P(Keys, KeyAtBuyPrompt,
                         testing::Values(SilentKey{"Zero", "0"}, SilentKey{"Nine", "9"},
                                         SilentKey{"Enter", keys::kEnter}, SilentKey{"Letter", "b"},
                                         SilentKey{"Escape", keys::kEscape},
                                         SilentKey{"ArrowUp", keys::kUp},
                                         SilentKey{"F1", keys::kF1}),
                         ByName{});

// A purchase that only just succeeds, with the balance and the bays in use expected after it.
struct LimitCase {
    const char* name;
    std::vector<std::string> options;
    const char* account;
    const char* bays;
};

class PurchaseAtTheLimit : public testing::TestWithParam<LimitCase> {};

// Every case buys lot 1, so its options must prepare index 0. They start from the usual new game
// instead of kTrapped, because a purchase that succeeds there would set off the strike and the end
// of the lease.
TEST_P(PurchaseAtTheLimit, GoesThrough) {
    const LimitCase& limit = GetParam();
    Terminal terminal(prepared_game(limit.options));
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_TRUE(open_listing(terminal));
    terminal.send("1");
    ASSERT_TRUE(await_popup(terminal, "Thank you for your purchase!"));
    EXPECT_TRUE(shows_status(terminal, limit.account, "0.003", limit.bays));
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// These are the accepted neighbours of the refusals above: 2,000,000 - 1,999,999 leaves 1 credit,
// 190 + 10 tons makes exactly 200, and 19 bays in use leave one free for the twentieth.
INSTANTIATE_TEST_SUITE_P(
    Limits, PurchaseAtTheLimit,
    testing::Values(
        LimitCase{"LeavesOneCredit", lot(0, "4:10:1999999:100"), "1", "1"},
        LimitCase{"FillsTheCapacity", bay(0, "36:190:1000:100:2") + lot(0, "0:10:1000:100"),
                  "1,999,000", "2"},
        LimitCase{"LastFreeBay", hold_with(19) + lot(0, "0:10:1000:100"), "1,999,000", "20"}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
