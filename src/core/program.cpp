#include "core/program.h"

#include <cstdio>

#include "core/end_screens.h"
#include "core/new_game.h"
#include "core/port_menu.h"
#include "screen/helpers.h"

namespace quenthar {

namespace {

void phase_loop(Game& game) {
    GameState& state = game.state;
    while (!state.quit_flag) {
        switch (state.phase) {
            case PHASE_NEW_GAME:
                new_game(game);
                break;
            case PHASE_PLAYING:
                turn_loop(game);
                break;
            case PHASE_QUIT:
                state.quit_flag = true;
                break;
            default:
                break;
        }
    }
}

}  // namespace

void turn_loop(Game& game) {
    while (!game.state.quit_flag) {
        draw_status_bar(game);
        clear_main_window(game);
        port_menu(game);
        dispatch_command(game);
        // Once the game is over (victory, a declined renewal) the end test has had its say.
        if (!game.state.quit_flag) check_end_conditions(game);
        if (game.after_command) game.after_command(game);
    }
}

int run_game(Game& game, const Pauses& pauses, Form form) {
    std::string problem;
    std::unique_ptr<Display> display = Display::open(pauses, problem, form);
    if (display == nullptr) {
        // The display has already left curses mode: the message lands on a sane terminal.
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kExitNoDisplay;
    }
    return run_game_on(game, *display);  // the display's destructor leaves curses mode
}

int run_game_on(Game& game, Display& display) {
    game.display = &display;
    game.state.screen_cols = kScreenCols;
    game.state.screen_rows = kScreenRows;
    if (game.state.phase == 0) game.state.phase = PHASE_NEW_GAME;
    int status = kExitNormal;
    try {
        ScreenScope status_bar(display, [&] { draw_status_bar(game); });
        phase_loop(game);
    } catch (const TerminalLost&) {
        status = kExitTerminalLost;
    }
    game.display = nullptr;
    return status;
}

}  // namespace quenthar
