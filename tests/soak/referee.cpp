/*
 * Keeps its own account of the salary, the open strike, the open repair and the end screen, and
 * compares the game's state with it as play goes on. It must be built before the game runs, since
 * it takes its first values from there. moment() passes what the game reports to a handler, which
 * opens a record, checks it or closes it; key_read() compares the screen with the open records.
 * command_done() expects strikes and end screens to be settled and treats a repair still open as
 * declined. Problems collect in one list until take_problems() hands them over.
 */
#include "referee.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/new_game.h"
#include "data/engines.h"
#include "invariants.h"

namespace quenthar::soak {

namespace {

// A win needs more than this, so 1,000,000,000 is the lowest winning balance.
constexpr std::int64_t kWinAbove = 999'999'999;
// A balance of exactly this much is enough for a renewal and leaves 0 credits.
constexpr std::int64_t kRenewal = 2'000'000;

// The rules' own clamp of an amount into a 32-bit balance, written out once more here.
std::int32_t clamp32(std::int64_t amount) {
    // The limiting is done in 64 bits, before the cast: 5,020,000,000 becomes 2,147,483,647
    // instead of wrapping round.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(amount, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

std::string number(std::int64_t value) { return std::to_string(value); }

// The amount written after `label` at (row, 10) of the window, separators skipped; false when
// the label is not there. The window's cursor is left where it was.
bool shown_amount(WINDOW* window, int row, const std::string& label, std::int64_t& amount) {
    // Reading the row moves the window's cursor, so its place is saved here and restored before
    // anything can return. Otherwise the game's next output could land in the wrong place.
    int cursor_row = 0;
    int cursor_col = 0;
    getyx(window, cursor_row, cursor_col);
    // Zero-filled, so a failed read leaves an empty line, which does not match the label. The 69
    // characters read from column 10 end at column 78 and leave room for the terminator.
    char text[80] = {};
    mvwinnstr(window, row, 10, text, 69);
    wmove(window, cursor_row, cursor_col);
    const std::string line = text;
    if (line.rfind(label, 0) != 0) return false;
    bool negative = false;
    amount = 0;
    // Stops at the first blank after the label, so later words on the row are not taken in.
    // "1,234" gives 1, 12, 123 and 1234, the comma being passed over.
    for (std::size_t i = label.size(); i < line.size() && line[i] != ' '; ++i) {
        const char c = line[i];
        if (c == '-') negative = true;
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) amount = amount * 10 + (c - '0');
    }
    if (negative) amount = -amount;
    return true;
}

}  // namespace

// Adds a game's counts to its seed and a seed's counts to the run. A new field of Tally must be
// added here too, or the totals will miss it.
Tally& Tally::operator+=(const Tally& other) {
    commands += other.commands;
    games += other.games;
    won += other.won;
    ruined += other.ruined;
    strikes += other.strikes;
    repairs += other.repairs;
    lease_expiries += other.lease_expiries;
    return *this;
}

// With a salary of 10,000 and a demand of 15,000, a first offer of 10,000 is enough. After one
// rejection 14,999 is refused and 15,000 accepted.
bool Referee::Strike::acceptable(std::int64_t offer) const {
    // The first offer need only match the salary; every later one must meet the demand.
    return offer >= demand || (attempts == 0 && offer >= salary);
}

Referee::Referee(const Game& game, bool introduction) {
    tally_.games = 1;
    // The soak prepares no position for a start with the introduction, so the salary to expect
    // comes from the rules and not from the state as it stands.
    salary_ = introduction ? kStartingSalary : game.state.crew_salary;
    games_played_ = game.state.games_played;
    engine_ = game.state.engine;
}

std::vector<std::string> Referee::take_problems() {
    std::vector<std::string> problems;
    // The swap empties the list, so a problem is handed over once.
    problems.swap(problems_);
    return problems;
}

void Referee::moment(const Game& game, Moment moment, std::int64_t amount) {
    const GameState& state = game.state;
    // The meaning of `amount` depends on the moment: a demand, an offer, a repair cost, non-zero
    // for a lease renewal on offer, or an EndOutcome as a number. Victory and game over ignore it.
    switch (moment) {
        case Moment::kStrikeCalled:
            strike_called(state, amount);
            break;
        case Moment::kOfferRejected:
            offer(state, amount, false);
            break;
        case Moment::kOfferAccepted:
            offer(state, amount, true);
            break;
        case Moment::kDrydockOpened:
            drydock_opened(state, amount);
            break;
        case Moment::kHullRepaired:
            hull_repaired(state, amount);
            break;
        case Moment::kVictory:
            victory(state);
            break;
        case Moment::kLeaseExpired:
            question(state, Question::kLease, amount != 0);
            break;
        case Moment::kGameOver:
            question(state, Question::kGameOver, false);
            break;
        case Moment::kEndAnswered:
            answered(state, static_cast<EndOutcome>(amount));
            break;
    }
}

void Referee::strike_called(const GameState& state, std::int64_t demand) {
    if (ended_) fail("a strike after the game had ended");
    if (strike_.open) fail("a strike began during a strike");
    // Held in 64 bits so that the products below cannot overflow.
    const std::int64_t salary = state.crew_salary;
    if (salary != salary_) {
        fail("the salary became " + number(salary) + " outside a negotiation (was " +
             number(salary_) + ")");
    }
    // Must come before the next check, which divides by the salary.
    if (salary < 1) {
        fail("a strike with a salary of " + number(salary));
        return;
    }
    // The smallest threshold is 1, so a strike needs 35 * (balance / salary) >= 1000.
    if (35 * (state.credits / salary) < 1000) {
        // The quotient is whole, so the balance must be at least 29 times the salary: 35 * 28 is
        // 980, too little, and 35 * 29 is 1015.
        fail("a strike with a balance of " + number(state.credits) + " and a salary of " +
             number(salary));
    }
    // The demand is salary + salary * (d + 1) / 2 for a draw d in 0..roll_range-1.
    const std::int64_t least = clamp32(salary + salary / 2);
    // The largest draw makes d + 1 equal to the roll range. A salary of 10,000 with a range of 5
    // allows demands from 15,000 to 35,000. Both ends are clamped because the demand has to fit a
    // 32-bit amount.
    const std::int64_t most = clamp32(salary + salary * state.roll_range / 2);
    if (demand < least || demand > most) {
        fail("a demand of " + number(demand) + " for a salary of " + number(salary) +
             " and a roll range of " + number(state.roll_range));
    }
    strike_ = Strike{true, static_cast<std::int32_t>(salary), static_cast<std::int32_t>(demand), 0,
                     false};
}

void Referee::offer(const GameState& state, std::int64_t offer, bool accepted) {
    if (!strike_.open) {
        fail("an offer outside a strike");
        return;
    }
    // Compares the game's verdict with the referee's own. This must happen before the attempt is
    // counted, since the first offer is judged by a milder rule.
    if (strike_.acceptable(offer) != accepted) {
        fail("offer " + number(offer) + (accepted ? " accepted" : " rejected") + " at attempt " +
             number(strike_.attempts) + " against a demand of " + number(strike_.demand) +
             " and a salary of " + number(strike_.salary));
    }
    if (!accepted) {
        if (state.crew_salary != strike_.salary) fail("a rejected offer changed the salary");
        // Stops at the largest value instead of overflowing; what matters to the verdict is
        // whether it is still 0.
        if (strike_.attempts < std::numeric_limits<std::int32_t>::max()) ++strike_.attempts;
        return;
    }
    if (state.crew_salary != offer) {
        fail("offer " + number(offer) + " accepted but the salary is " + number(state.crew_salary));
    }
    // From here on command_done() expects this salary. It is read from the state, so a mismatch
    // just reported is not reported again.
    salary_ = state.crew_salary;
    strike_.open = false;
    ++tally_.strikes;
}

void Referee::drydock_opened(const GameState& state, std::int64_t cost) {
    if (repair_.open) fail("the drydock opened twice in one command");
    if (state.hull_damage < 1 || state.hull_damage > 100) {
        fail("the drydock opened with " + number(state.hull_damage) + " % damage");
    }
    // 2.5 % of the balance per percent of damage, truncated toward zero.
    const std::int64_t expected = static_cast<std::int64_t>(state.credits) * state.hull_damage / 40;
    // At 40 % damage the cost is the whole balance. At 100 % and 2,147,483,647 credits it is
    // 5,368,709,117, which is why costs are kept in 64 bits.
    if (cost != expected) {
        fail("repair cost " + number(cost) + " for a balance of " + number(state.credits) +
             " and " + number(state.hull_damage) + " % damage");
    }
    // Keeps a copy of the whole state: hull_repaired() measures the changes from it, and
    // command_done() uses it to see that a declined repair changed nothing.
    repair_ = Repair{true, cost, state, false};
}

void Referee::hull_repaired(const GameState& state, std::int64_t cost) {
    if (!repair_.open) {
        fail("a repair without the drydock");
        return;
    }
    const GameState& before = repair_.before;
    if (cost != repair_.cost)
        fail("repaired for " + number(cost) + ", priced " + number(repair_.cost));
    if (state.hull_damage != 0) fail("damage " + number(state.hull_damage) + " after a repair");
    if (state.credits != clamp32(static_cast<std::int64_t>(before.credits) - cost)) {
        fail("balance " + number(before.credits) + " became " + number(state.credits) +
             " after a repair costing " + number(cost));
    }
    // A repair takes 0.03 years per percent, so 10 % takes about 0.3. The comparison is exact, so
    // the order of rounding matters: the years to float first, then the sum, made in double, to
    // float.
    const auto years = static_cast<double>(static_cast<float>(before.hull_damage * 0.03));
    if (state.game_time != static_cast<float>(static_cast<double>(before.game_time) + years) ||
        state.lease_time != static_cast<float>(static_cast<double>(before.lease_time) + years)) {
        fail("a repair of " + number(before.hull_damage) + " % took the wrong time");
    }
    // A record left open would make command_done() take this repair for a declined one.
    repair_.open = false;
    ++tally_.repairs;
}

void Referee::victory(const GameState& state) {
    if (ended_) fail("a victory after the game had ended");
    if (state.credits <= kWinAbove) fail("a victory with " + number(state.credits) + " credits");
    if (!state.quit_flag || state.phase != PHASE_QUIT) fail("the victory did not end the run");
    // Kept apart from ended_ because the lease screen may still follow a victory, though not a
    // "no" on an end screen.
    won_ = true;
    ended_ = true;
    ++tally_.won;
}

void Referee::question(const GameState& state, Question question, bool renewal_offered) {
    if (question_ != Question::kNone) fail("an end screen over another");
    if (question == Question::kLease) {
        ++tally_.lease_expiries;
        if (ended_ && !won_) fail("the lease screen after the game had ended");
        // Written as a negation so that a lease time that is not a number fails as well.
        if (!(state.lease_time >= 2.0f)) {
            fail("the lease screen with " + std::to_string(state.lease_time) + " years used");
        }
        if (renewal_offered != (state.credits >= kRenewal)) {
            fail(std::string("renewal ") + (renewal_offered ? "offered" : "refused") + " with " +
                 number(state.credits) + " credits");
        }
    } else {
        ++tally_.ruined;
        if (ended_) fail("the game-over screen after the game had ended");
        // The balance must be exactly zero here; a negative one is reported too.
        if (state.credits != 0) fail("game over with a balance of " + number(state.credits));
    }
    question_ = question;
    renewal_offered_ = renewal_offered;
    // answered() needs the balance and the games played from before the answer took effect.
    before_question_ = state;
}

void Referee::answered(const GameState& state, EndOutcome outcome) {
    if (question_ == Question::kNone) fail("an answer without an end screen");
    const GameState& before = before_question_;
    switch (outcome) {
        case EndOutcome::kRenewed:
            if (question_ != Question::kLease || !renewal_offered_)
                fail("renewed without an offer");
            // Renewing with 6,000,000 credits must leave 4,000,000 and a lease clock at zero.
            if (state.credits != before.credits - kRenewal || state.lease_time != 0.0f) {
                fail("renewal left " + number(state.credits) + " credits of " +
                     number(before.credits) + " and " + std::to_string(state.lease_time) +
                     " years on the lease");
            }
            // After a victory a renewal may still be answered, but it must not cancel the end of
            // the run.
            if (won_ && !state.quit_flag) fail("play went on after the victory");
            break;
        case EndOutcome::kPlayAgain:
            // The lease screen may lead to a new game just when no renewal was on offer. The
            // game-over screen has no such condition.
            if (question_ == Question::kLease && renewal_offered_) fail("a new game for a renewal");
            if (won_) fail("a new game after the victory");
            if (state.games_played != before.games_played + 1) fail("games played not counted");
            fresh_game(state);
            break;
        case EndOutcome::kQuit:
            if (!state.quit_flag) fail("a no on an end screen did not end the program");
            ended_ = true;
            break;
    }
    question_ = Question::kNone;
}

void Referee::fresh_game(const GameState& state) {
    // The roll range is held to its limits and not to one value, unlike the other fields compared
    // here.
    const bool fresh = state.credits == kStartingCredits && state.current_port == kSolIndex &&
                       state.game_time == 0.0f && state.lease_time == 0.0f &&
                       state.total_distance == 0.0f && state.hull_damage == 0 &&
                       state.engine == 0 && state.cargo_capacity == engine_packages[0].capacity &&
                       state.free_bays == kCargoBayCount && state.crew_salary == kStartingSalary &&
                       state.phase == PHASE_PLAYING && !state.quit_flag && state.roll_range >= 1 &&
                       state.roll_range <= kRollRangeLimit;
    if (!fresh) fail("play again did not start a fresh game at Sol");
    // The new game's values become the ones to compare with. Without this command_done() would
    // report the new salary, the higher count of games or a fall back to engine 0.
    salary_ = state.crew_salary;
    games_played_ = state.games_played;
    engine_ = state.engine;
    ++tally_.games;
}

void Referee::check_shown_amounts(WINDOW* main_win) {
    // In a terminal too small to play curses has cut the window down: the screen is drawn
    // whole again once the terminal is large enough, and checked then.
    if (getmaxx(main_win) < 80 || getmaxy(main_win) < 22) return;
    std::int64_t shown = 0;
    if (strike_.open && !strike_.shown) {
        // Marked before the comparison, so an amount is checked once, at the first key read with a
        // large enough window. The cost below works the same way.
        strike_.shown = true;
        if (!shown_amount(main_win, 4, "The crew is asking for a pay rate of ", shown) ||
            shown != strike_.demand) {
            fail("the negotiation does not show the demand " + number(strike_.demand));
        }
    }
    if (repair_.open && !repair_.shown) {
        repair_.shown = true;
        if (!shown_amount(main_win, 4, "Repair cost: ", shown) || shown != repair_.cost) {
            fail("the drydock does not show the cost " + number(repair_.cost));
        }
    }
}

void Referee::key_read(const Game& /*game*/, WINDOW* main_win) {
    // The lease screen after a victory still waits for its answer, so that is the one place where
    // a key may be read after the end.
    if (ended_ && question_ != Question::kLease) fail("a key was read after the game had ended");
    check_shown_amounts(main_win);
}

void Referee::command_done(const Game& game) {
    const GameState& state = game.state;
    ++tally_.commands;
    // The command in which the game ended still finishes and arrives here once. That first call
    // finds the flag unset and sets it below; a second call is a command too many.
    if (ended_ && ending_command_done_) fail("a command ran after the game had ended");
    ending_command_done_ = ended_;
    if (strike_.open) fail("a strike ended without an accepted offer");
    if (question_ != Question::kNone) fail("an end screen was left without an answer");
    // Cleared even after a failure, so the next command is judged on its own.
    strike_.open = false;
    question_ = Question::kNone;
    if (repair_.open) {  // declined: nothing may have changed
        const GameState& before = repair_.before;
        if (state.credits != before.credits || state.hull_damage != before.hull_damage ||
            state.game_time != before.game_time || state.lease_time != before.lease_time) {
            fail("a declined repair changed the state");
        }
        repair_.open = false;
    }
    if (state.crew_salary != salary_) {
        fail("salary " + number(state.crew_salary) + " without an accepted offer of it");
        salary_ = state.crew_salary;
    }
    // A proper play-again has already updated the count through fresh_game(), so a difference here
    // means a game that began some other way.
    if (state.games_played != games_played_) {
        fail("a new game began without a play-again answer");
        games_played_ = state.games_played;
        engine_ = state.engine;
    }
    // Must follow the check for a new game, which takes over that game's engine; otherwise the
    // return to a lower engine would count as a fall.
    if (state.engine < engine_) fail("engine fell within a game");
    engine_ = state.engine;
    for (std::string& problem : broken_invariants(game)) fail(std::move(problem));
}

void Referee::finished(const Game& game, int status) {
    // A non-zero status is accepted while the game has not ended, because the soak breaks off a
    // game by an exception when its keys run out. Status 0 must always come with quit_flag set.
    if (ended_ && status != 0) {
        fail("the game ended but the run did not (status " + number(status) + ")");
    }
    if (status == 0 && !game.state.quit_flag) fail("the run ended without quit_flag");
}

}  // namespace quenthar::soak
