// The cursor where the player types: under every terminal's description it shows at the end of
// the prompt, after what is typed, and it is hidden again once the prompt is answered. Some
// descriptions make "very visible" only a cursor style (tmux, GNU screen) or have no such
// capability (st, mlterm): the cursor must show there too.
#include <gtest/gtest.h>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

// Where the player types: the place's typed text, then `answer` ends the prompt and the game
// goes on to a screen without it.
struct TypingPlace {
    WaitingPlace place;
    std::string answer;
};

// Seed 1 offers Crystals for 40,000 credits as lot 3 at Sol; an offer above the crew's demand
// is accepted.
const std::vector<TypingPlace> kTypingPlaces{
    {{"BuyLotDigit", {}, {kMenu, {"B", 17, 17, "Select lot to purchase by number: "}}, "", ""},
     "3"},
    {{"TravelDestination",
      {},
      {kMenu, {"T", 17, 20, "Select target star system by number: "}},
      "2",
      ""},
     std::string(keys::kEnter)},
    {{"CounterOffer",
      {"--credits", "100000000", "--damage", "10", "--roll-range", "1"},
      {kMenu, {"R", 8, 30, "Repair Ship? (Y/N)"}, {"y", 6, 10, "Enter your counter-offer: "}},
      "99999999",
      ""},
     std::string(keys::kEnter)},
};

struct CursorCase {
    std::string name;
    const char* term;
    const TypingPlace* typing;
};

void PrintTo(const CursorCase& test, std::ostream* out) {
    *out << test.typing->place.name << " under " << test.term;
}

class TypingCursor : public testing::TestWithParam<CursorCase> {};

TEST_P(TypingCursor, ShowsAtTheEndOfThePromptAndHidesAfter) {
    const CursorCase& test = GetParam();
    const WaitingPlace& place = test.typing->place;
    LaunchOptions options = prepared_game(place.options);
    options.environment["TERM"] = test.term;
    Terminal terminal(options);
    ASSERT_TRUE(reach(terminal, place));
    const PromptStep& prompt = place.steps.back();
    const int end = prompt.col + static_cast<int>(prompt.prompt.size() + place.typed.size());
    EXPECT_TRUE(terminal.cursor_visible()) << terminal.dump();
    EXPECT_EQ(terminal.cursor(), (Position{prompt.row, end}));

    terminal.send(test.typing->answer);
    const std::string line = prompt.prompt + place.typed;
    ASSERT_TRUE(terminal.wait_until(
        [&] {
            return !terminal.shows_at(prompt.row, prompt.col, line) && terminal.reading_input();
        },
        kDefaultTimeout, milliseconds{2}))
        << terminal.dump();
    terminal.catch_up();
    EXPECT_FALSE(terminal.cursor_visible()) << terminal.dump();
}

std::vector<CursorCase> cursor_cases() {
    static const std::vector<std::pair<const char*, const char*>> kTerms{
        {"Xterm256color", "xterm-256color"},
        {"Tmux256color", "tmux-256color"},
        {"Screen", "screen"},
        {"St256color", "st-256color"},
        {"Mlterm", "mlterm"}};
    std::vector<CursorCase> cases;
    for (const TypingPlace& typing : kTypingPlaces) {
        for (const auto& [term_name, term] : kTerms) {
            cases.push_back({std::string(typing.place.name) + "_" + term_name, term, &typing});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Terms, TypingCursor, testing::ValuesIn(cursor_cases()), ByName{});

}  // namespace
}  // namespace quenthar::e2e
