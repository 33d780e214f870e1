// Every kind of place where the game waits for the player, reached from a prepared position:
// for the tests of what must hold at all of them (a terminal that goes, a resize).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game_screen.h"

namespace quenthar::e2e {

// A key pressed (none for the first screen), then the prompt the game waits at.
struct PromptStep {
    std::string keys;
    int row;
    int col;
    std::string prompt;
};

struct WaitingPlace {
    const char* name;
    std::vector<std::string> options;  // of the test driver
    std::vector<PromptStep> steps;
    std::string typed;   // typed at a line prompt once it waits, before the test begins
    std::string acting;  // a key the prompt acts on at once: it changes the screen
};

inline void PrintTo(const WaitingPlace& place, std::ostream* out) { *out << place.name; }

inline const PromptStep kMenu{"", 0, 27, "[Welcome to Sol]"};

// A repair of 10 % damage costs a quarter of 100,000,000 credits; what is left is 150 salaries
// of 500,000, and with a roll range of 1 the crew strikes.
inline const std::vector<WaitingPlace> kWaitingPlaces{
    {"Introduction", {"--intro"}, {{"", 20, 25, "Press any key to continue..."}}, "", " "},
    {"Menu", {}, {kMenu}, "", "q"},
    {"BuyLotDigit", {}, {kMenu, {"B", 17, 17, "Select lot to purchase by number: "}}, "", "1"},
    {"TravelDestinationLine",
     {},
     {kMenu, {"T", 17, 20, "Select target star system by number: "}},
     "3",
     std::string(keys::kEnter)},
    {"SellBayLine",
     {"--bay", "0:0:10:1000:100:1"},
     {kMenu, {"S", 20, 17, "Select cargo bay to sell: "}},
     "1",
     std::string(keys::kEnter)},
    {"RepairYesNo", {"--damage", "50"}, {kMenu, {"R", 8, 30, "Repair Ship? (Y/N)"}}, "", "y"},
    {"ManifestAnyKey", {}, {kMenu, {"L", 20, 20, "Press any key"}}, "", " "},
    {"StarMapAnyKey", {}, {kMenu, {"M", 20, 27, "Press any key"}}, "", " "},
    {"StrikeCounterOffer",
     {"--credits", "100000000", "--damage", "10", "--roll-range", "1"},
     {kMenu, {"R", 8, 30, "Repair Ship? (Y/N)"}, {"y", 6, 10, "Enter your counter-offer: "}},
     "12345",
     std::string(keys::kEnter)},
    // The screens that drop keys typed ahead of them.
    {"VictoryAnyKey",
     {"--credits", "999999000", "--salary", "2000000000", "--bay", "0:0:10:1000:100:1"},
     {kMenu, {"S", 20, 17, "Select cargo bay to sell: "}, {"1\r", 10, 28, "Press any key"}},
     "",
     " "},
    {"LeaseYesNo",
     {"--credits", "3000000", "--lease-time", "1.998", "--lot", "0:3:5:40000:40"},
     {kMenu,
      {"B", 17, 17, "Select lot to purchase by number: "},
      {"1", 10, 20, "Renew your lease? (Y/N)"}},
     "",
     "y"},
    {"GameOverYesNo",
     {"--credits", "1000"},
     {kMenu,
      {"T", 17, 20, "Select target star system by number: "},
      {"2\r", 12, 20, "Play Again? (Y/N)"}},
     "",
     "y"},
    {"ArrivalAnyKey",
     {},
     {kMenu,
      {"T", 17, 20, "Select target star system by number: "},
      {"2\r", 20, 20, "Press any key to enter Alpha Centauri"}},
     "",
     " "},
};

// Walks the steps and types the text of `place`: the game then waits at its prompt.
inline testing::AssertionResult reach(Terminal& terminal, const WaitingPlace& place) {
    for (const PromptStep& step : place.steps) {
        terminal.send(step.keys);
        if (auto ready = await_prompt(terminal, step.row, step.col, step.prompt); !ready) {
            return ready;
        }
    }
    if (place.typed.empty()) return testing::AssertionSuccess();
    const PromptStep& last = place.steps.back();
    terminal.send(place.typed);
    return await_prompt(terminal, last.row, last.col, last.prompt + place.typed);
}

}  // namespace quenthar::e2e
