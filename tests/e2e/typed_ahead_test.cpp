// Keys typed ahead never decide an outcome the player has not seen: the screens whose key ends
// the game, answers a question or dismisses a report drop what was typed before they show.
#include <gtest/gtest.h>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

struct TypedAheadCase {
    const char* name;
    std::vector<std::string> options;  // of the test driver
    std::vector<PromptStep> steps;     // to the prompt where the typing starts
    std::string answer;                // typed at the last of those prompts
    // The pop-up during which the keys are typed; with none they follow the answer at once.
    std::string popup;
    std::string typed_ahead;  // keys that would decide the outcome if they were kept
    PromptStep waiting;       // the screen that must stand, waiting for a key of its own
    std::string never_shown;  // what the typed-ahead keys would have caused
};

void PrintTo(const TypedAheadCase& test, std::ostream* out) { *out << test.name; }

// The pop-ups stay long enough for the test to type into them on a busy machine.
const std::vector<std::string> kLongPopUps{"--popup-ms", "1500"};

std::vector<std::string> with_long_popups(std::vector<std::string> options) {
    options.insert(options.end(), kLongPopUps.begin(), kLongPopUps.end());
    return options;
}

class KeysTypedAhead : public testing::TestWithParam<TypedAheadCase> {};

TEST_P(KeysTypedAhead, AreDroppedBeforeTheScreenThatDecides) {
    const TypedAheadCase& test = GetParam();
    Terminal terminal(prepared_game(with_long_popups(test.options)));
    for (const PromptStep& step : test.steps) {
        terminal.send(step.keys);
        ASSERT_TRUE(await_prompt(terminal, step.row, step.col, step.prompt));
    }
    if (test.popup.empty()) {
        terminal.send(test.answer + test.typed_ahead);  // all in one go, before any screen
    } else {
        terminal.send(test.answer);
        ASSERT_TRUE(terminal.wait_until(
            [&] { return terminal.shows_at(11, 21, test.popup) && terminal.pausing(); },
            kDefaultTimeout, milliseconds{2}))
            << terminal.dump();
        terminal.send(test.typed_ahead);
    }

    ASSERT_TRUE(await_prompt(terminal, test.waiting.row, test.waiting.col, test.waiting.prompt));
    // The game waited there, and not on a later screen that a kept key would have led to: with
    // everything it has drawn shown, the screen still stands.
    EXPECT_TRUE(shows_text(terminal, test.waiting.row, test.waiting.col, test.waiting.prompt));
    EXPECT_TRUE(terminal.running());
    if (!test.never_shown.empty()) {
        EXPECT_EQ(terminal.output().find(test.never_shown), std::string::npos) << terminal.dump();
    }
    // The screen does take the key pressed once it shows.
    const std::size_t before = terminal.bytes_received();
    terminal.send(test.typed_ahead);
    EXPECT_TRUE(terminal.wait_until([&] {
        return !terminal.running() || terminal.bytes_received() > before;
    })) << terminal.dump();
}

const PromptStep kSellPrompt{"S", 20, 17, "Select cargo bay to sell: "};
const PromptStep kDestination{"T", 17, 20, "Select target star system by number: "};
const PromptStep kArrival{"", 20, 20, "Press any key to enter Alpha Centauri"};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, KeysTypedAhead,
    testing::Values(
        // A key pressed during the thanks for a winning sale would end the game unseen.
        TypedAheadCase{
            "VictoryAfterASale",
            {"--credits", "999999000", "--salary", "2000000000", "--bay", "0:0:10:1000:100:1"},
            {kMenu, kSellPrompt},
            "1\r",
            "Thank you for your business",
            " ",
            {"", 10, 28, "Press any key"},
            ""},
        // "n" during the thanks for a purchase would decline the renewal and end the game.
        TypedAheadCase{"LeaseQuestionAfterAPurchase",
                       {"--credits", "3000000", "--lease-time", "1.998", "--lot", "0:3:5:40000:40"},
                       {kMenu, {"B", 17, 17, "Select lot to purchase by number: "}},
                       "1",
                       "Thank you for your purchase!",
                       "n",
                       {"", 10, 20, "Renew your lease? (Y/N)"},
                       ""},
        // "n" typed after the destination would decline a new game on arrival with no money.
        TypedAheadCase{"GameOverQuestionOnArrival",
                       {"--credits", "1000"},
                       {kMenu, kDestination},
                       "2\r",
                       "",
                       "n",
                       {"", 12, 20, "Play Again? (Y/N)"},
                       ""},
        // Enter during the repair's thanks would be an empty first offer, rejected, after
        // which only the full demand is accepted.
        TypedAheadCase{"CounterOfferAfterARepair",
                       {"--credits", "100000000", "--damage", "10", "--roll-range", "1"},
                       {kMenu, {"R", 8, 30, "Repair Ship? (Y/N)"}},
                       "y",
                       "Your ship has been repaired",
                       "\r",
                       {"", 6, 10, "Enter your counter-offer: "},
                       "Offer Rejected!"},
        // A second Enter after the destination would skip the Arrival Report.
        TypedAheadCase{"ArrivalReport", {}, {kMenu, kDestination}, "2\r", "", "\r", kArrival, ""},
        // Control: keys typed during a pop-up over the menu were never commands.
        TypedAheadCase{"MenuPopUp",
                       {},
                       {kMenu},
                       "R",
                       "Your ship doesn't need any repairs",
                       "q",
                       {"", 14, 27, "Quit"},
                       ""}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
