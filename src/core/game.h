// The one context of a running game: its state, the port's lots, the hold, the star chart,
// the random source and, for the screens, the display.
#pragma once

#include <cstdint>
#include <functional>

#include "core/game_state.h"
#include "core/random.h"

namespace quenthar {

class Display;

// Moments of a game that the random-play soak checks against its own reading of the rules.
// The game only reports them; the amount that comes with each is given here.
enum class Moment {
    kStrikeCalled,   // the crew's demand, before the negotiation's first offer
    kOfferRejected,  // the offer
    kOfferAccepted,  // the offer, once it is the salary
    kDrydockOpened,  // the repair cost, before it is shown
    kHullRepaired,   // the repair cost, once it is paid
    kVictory,        // after the victory screen's key
    kLeaseExpired,   // 1 when renewal is offered, 0 when not; before the question
    kGameOver,       // before the question
    kEndAnswered,    // the answer's outcome (EndOutcome), once it has taken effect
};

enum class EndOutcome : std::int64_t { kRenewed, kPlayAgain, kQuit };

struct Game {
    explicit Game(RandomSource& random_source) : random(random_source) {}

    GameState state;
    PortLots port_lots{};
    CargoBays cargo_bays{};
    StarChart chart{};  // from the starport where the ship lies
    RandomSource& random;
    Display* display = nullptr;  // set while screens run; rules never touch it
    // Runs after every command and its end test; the soak checks the state's invariants here.
    std::function<void(const Game&)> after_command;
    // Told of the moments above; the soak checks the state there.
    std::function<void(const Game&, Moment, std::int64_t)> on_moment;

    void note(Moment moment, std::int64_t amount = 0) const {
        if (on_moment) on_moment(*this, moment, amount);
    }
};

}  // namespace quenthar
