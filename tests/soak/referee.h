// Follows one game object through its moments, key reads and commands, and checks what the
// soak's positions make reachable: a strike ends only with an accepted offer, which becomes the
// salary; a repair takes exactly the cost it showed and leaves the hull whole; a victory or a
// "no" on an end screen ends the program, a play-again starts a fresh game, and nothing runs
// after the end. The state's invariants are checked after every command as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/game.h"
#include "screen/curses.h"

namespace quenthar::soak {

// What a run of the soak did, for its closing line.
struct Tally {
    std::int64_t commands = 0;
    std::int64_t games = 0;  // game objects started, and new games from play-again answers
    std::int64_t won = 0;
    std::int64_t ruined = 0;  // game-over screens
    std::int64_t strikes = 0;
    std::int64_t repairs = 0;
    std::int64_t lease_expiries = 0;

    Tally& operator+=(const Tally& other);
};

class Referee {
public:
    // A game object about to run; `introduction` when it starts as the shipped program does.
    Referee(const Game& game, bool introduction);

    void moment(const Game& game, Moment moment, std::int64_t amount);
    // Before every key read, with the main window as the game has drawn it.
    void key_read(const Game& game, WINDOW* main_win);
    void command_done(const Game& game);
    // The game object's run is over with this exit status.
    void finished(const Game& game, int status);

    // What has gone wrong since the last call.
    std::vector<std::string> take_problems();
    const Tally& tally() const { return tally_; }

private:
    struct Strike {
        bool open = false;
        std::int32_t salary = 0;
        std::int32_t demand = 0;
        std::int32_t attempts = 0;
        bool shown = false;  // the demand on the screen has been checked
        bool acceptable(std::int64_t offer) const;
    };
    struct Repair {
        bool open = false;
        std::int64_t cost = 0;
        GameState before;
        bool shown = false;
    };
    enum class Question { kNone, kLease, kGameOver };

    void strike_called(const GameState& state, std::int64_t demand);
    void offer(const GameState& state, std::int64_t offer, bool accepted);
    void drydock_opened(const GameState& state, std::int64_t cost);
    void hull_repaired(const GameState& state, std::int64_t cost);
    void victory(const GameState& state);
    void question(const GameState& state, Question question, bool renewal_offered);
    void answered(const GameState& state, EndOutcome outcome);
    void fresh_game(const GameState& state);
    void check_shown_amounts(WINDOW* main_win);
    void fail(std::string problem) { problems_.push_back(std::move(problem)); }

    Tally tally_;
    std::vector<std::string> problems_;
    std::int32_t salary_ = 0;  // the salary as the last accepted offer or new game left it
    std::int32_t games_played_ = 0;
    std::int16_t engine_ = 0;
    Strike strike_;
    Repair repair_;
    Question question_ = Question::kNone;
    bool renewal_offered_ = false;
    GameState before_question_;
    bool ended_ = false;  // victory, or a "no" on an end screen
    bool won_ = false;
    bool ending_command_done_ = false;
};

}  // namespace quenthar::soak
