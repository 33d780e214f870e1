/*
 * Runs the full-window screens that close a game and turns the player's answer into game state.
 * Each screen is drawn by a function that can be run again at any time, waits for a key or a yes
 * or no, and then sets quit_flag, renews the lease or starts a new game. The loops that called in
 * read quit_flag and phase afterwards, so those fields carry the result. Game::note reports the
 * moments on the way, and its order relative to the state changes matters to whoever listens.
 */
#include "core/end_screens.h"

#include "core/end_rules.h"
#include "core/new_game.h"
#include "screen/format.h"
#include "screen/helpers.h"
#include "screen/input.h"

namespace quenthar {

namespace {

// Later text written with A_BOLD or no attribute takes its colours from this background, so the
// draw functions name no colour pair.
void begin_end_screen(WINDOW* window) {
    werase(window);
    wbkgd(window, COLOR_PAIR(kWhiteOnBlue));
    box(window, ACS_VLINE, ACS_HLINE);
}

void draw_bold(WINDOW* window, int row, int column, const char* text) {
    wattrset(window, A_BOLD);
    mvwaddstr(window, row, column, text);
    wattrset(window, 0);
}

// Asks on the drawn screen; the draw function shows it again after a terminal resize.
template <typename Draw>
bool ask_yes_no(Display& display, ScreenName name, Draw draw) {
    drop_typed_ahead(display);  // a key typed before the question shows is no answer to it
    draw();
    wrefresh(display.main_win);
    // Lives until the answer is in, so the screen can be redrawn during the whole wait. The draw
    // function may therefore run more than once and has to start from an erased window.
    ScreenScope scope(display, name, [&] {
        draw();
        wrefresh(display.main_win);
    });
    return await_yes_no(display, display.main_win);
}

// The raised count makes new_game skip the introduction, and quit_flag has to be cleared here
// because reset_for_new_game leaves it alone.
void play_again(Game& game) {
    game.state.games_played += 1;
    game.state.quit_flag = false;
    game.state.phase = PHASE_NEW_GAME;
    new_game(game);
}

void draw_victory(Game& game, WINDOW* window) {
    begin_end_screen(window);
    draw_bold(window, 0, 27, "YOU WIN!!!");
    mvwaddstr(window, 2, 5, "You have successfully made it to retirement as a Quenthar!");
    const GameState& state = game.state;
    mvwprintw(window, 6, 20, "Earnings: %s cr.", format_credits(state.credits).c_str());
    mvwprintw(window, 7, 20, "Game Time: %3.3f years", static_cast<double>(state.game_time));
    mvwprintw(window, 8, 20, "Light-years traveled: %3.3f ly.",
              static_cast<double>(state.total_distance));
    draw_continue_prompt(window, 10, 28, "Press any key");
}

}  // namespace

void check_end_conditions(Game& game) {
    if (has_won(game.state)) show_victory(game);
    // Tested even after a victory. The winning balance is then enough for the renewal offer, but
    // neither answer to it clears quit_flag, so the run still ends.
    if (lease_used_up(game.state)) lease_expired(game);
}

void show_victory(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    werase(window);
    display.resize_main(kScreenRows);  // the whole screen, for good
    drop_typed_ahead(display);  // a key typed during the last pop-up must not end the game unseen
    // Drawn once directly; the scope below only supplies the redraw.
    draw_victory(game, window);
    {
        ScreenScope scope(display, ScreenName::kVictory, [&] { draw_victory(game, window); });
        read_key(display, window);
    }
    game.state.phase = PHASE_QUIT;
    game.state.quit_flag = true;
    game.note(Moment::kVictory);
}

void lease_expired(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    GameState& state = game.state;
    // Decided once, before the question, so the wording, any redraw and the meaning of a yes all
    // agree.
    const bool renewal_offered = can_renew(state);
    game.note(Moment::kLeaseExpired, renewal_offered ? 1 : 0);
    const ScreenName name = renewal_offered ? ScreenName::kLease : ScreenName::kPlayAgain;
    const bool yes = ask_yes_no(display, name, [&] {
        begin_end_screen(window);
        draw_bold(window, 1, 25, "Your lease has expired");
        if (renewal_offered) {
            mvwaddstr(window, 10, 20, "Renew your lease? (Y/N)");
        } else {
            draw_bold(window, 8, 20, "You do not have enough in your account to renew.");
            draw_bold(window, 10, 20, "Play Again? (Y/N)");
        }
    });
    EndOutcome outcome = EndOutcome::kQuit;
    if (renewal_offered && yes) {
        renew_lease(state);
        draw_status_bar(game);
        outcome = EndOutcome::kRenewed;
    } else if (!renewal_offered && yes) {
        play_again(game);
        outcome = EndOutcome::kPlayAgain;
    } else {
        // phase stays as it is: phase_loop and turn_loop both test quit_flag before going round
        // again.
        state.quit_flag = true;
    }
    // Sent after the outcome has taken effect; for a play-again answer new_game has already run,
    // so the listener sees the new game's state.
    game.note(Moment::kEndAnswered, static_cast<std::int64_t>(outcome));
}

void game_over(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    game.note(Moment::kGameOver);
    const bool yes = ask_yes_no(display, ScreenName::kGameOver, [&] {
        begin_end_screen(window);
        wattrset(window, A_BOLD);
        mvwaddstr(window, 3, 25, "Game Over");
        mvwprintw(window, 9, 18, "Account Balance: %s credits",
                  format_credits(game.state.credits).c_str());
        mvwaddstr(window, 12, 20, "Play Again? (Y/N)");
        // Cleared so that the bold does not carry over into whatever is written to this window
        // next.
        wattrset(window, 0);
    });
    if (yes) {
        play_again(game);
    } else {
        game.state.quit_flag = true;
    }
    game.note(Moment::kEndAnswered,
              static_cast<std::int64_t>(yes ? EndOutcome::kPlayAgain : EndOutcome::kQuit));
}

}  // namespace quenthar
