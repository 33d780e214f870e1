// What each screen, prompt, pop-up and notice of the game is called, so that whatever reads
// the screen (the web page, the plain form) learns what shows from the game, never from the
// screen's colours or texts.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quenthar {

enum class ScreenName : std::uint8_t {
    kIntroduction,   // both pages of the first game's introduction
    kPortMenu,       // the starport's commands
    kBuy,            // the lots for sale, asking for a lot's digit
    kSell,           // the manifest asking for a bay's number
    kManifest,       // a page of the hold's list
    kStarMap,        // the starports' table, waiting for any key
    kDestination,    // the starports' table, asking for a starport's number
    kArrivalReport,  // the trip's costs at the new starport
    kShipStatus,     // the ship inspection
    kShipyard,       // the engine packages, asking for a package's digit
    kDrydock,        // the repair question
    kStrike,         // the pop-up that announces a strike
    kNegotiation,    // the crew's demand, asking for a counter-offer
    kPopup,          // any other pop-up message
    kNotice,         // the menu's "Invalid command"
    kLease,          // the lease has run out: the renewal question
    kGameOver,       // the balance has run out: the play-again question
    kVictory,        // the player has retired
    kPlayAgain,      // the lease has run out and cannot be renewed: the play-again question
    kTooSmall,       // the request to enlarge a terminal that has become too small
};

inline constexpr std::size_t kScreenNameCount = 20;

namespace detail {

struct ScreenNameInfo {
    std::string_view name;  // stable: the page and tests know the screens by it
    bool typed;             // the player types at a visible cursor there
};

// Indexed by ScreenName.
inline constexpr std::array<ScreenNameInfo, kScreenNameCount> kScreenNames{{
    {"introduction", false}, {"port-menu", false}, {"buy", true},         {"sell", true},
    {"manifest", false},     {"star-map", false},  {"destination", true}, {"arrival-report", false},
    {"ship-status", false},  {"shipyard", true},   {"drydock", false},    {"strike", false},
    {"negotiation", true},   {"popup", false},     {"notice", false},     {"lease", false},
    {"game-over", false},    {"victory", false},   {"play-again", false}, {"too-small", false},
}};
static_assert(static_cast<std::size_t>(ScreenName::kTooSmall) + 1 == kScreenNameCount);

}  // namespace detail

// The screen's stable kebab-case name ("port-menu", "star-map", ...).
constexpr std::string_view name_of(ScreenName screen) {
    return detail::kScreenNames[static_cast<std::size_t>(screen)].name;
}

// The screen is a prompt where the player types at a visible cursor (a digit, a number, an
// offer); on every other screen the hidden cursor rests at the end of the board.
constexpr bool typed_at(ScreenName screen) {
    return detail::kScreenNames[static_cast<std::size_t>(screen)].typed;
}

}  // namespace quenthar
