#include "core/port_menu.h"

#include <array>

#include "market/market_screens.h"
#include "navigation/navigation_screens.h"
#include "screen/helpers.h"
#include "screen/input.h"
#include "ship/ship_screens.h"

namespace quenthar {

namespace {

struct MenuEntry {
    int row;
    const char* letter;
    const char* rest;
};

constexpr std::array<MenuEntry, 8> kMenuEntries{{
    {5, "B", "uy Cargo"},
    {6, "S", "ell Cargo"},
    {7, "L", "ist Ship Manifest"},
    {8, "M", "ap of Starports"},
    {9, "T", "ravel to Starport"},
    {10, "I", "nspect Ship"},
    {11, "U", "pgrade Ship"},
    {14, "Q", "uit"},  // row 13 stays blank so that quitting stands apart
}};
constexpr MenuEntry kRepairEntry{12, "R", "epair Ship"};

void draw_entry(WINDOW* window, const MenuEntry& entry) {
    wattrset(window, COLOR_PAIR(kYellowOnBlack) | A_BOLD);
    mvwaddstr(window, entry.row, 27, entry.letter);
    wattrset(window, 0);
    mvwaddstr(window, entry.row, 28, entry.rest);
}

void show_invalid_command(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    wattrset(window, COLOR_PAIR(kWhiteOnRed) | A_REVERSE);
    mvwaddstr(window, 3, 27, "Invalid command");
    wattrset(window, 0);
    wrefresh(window);
    display.show_transient(ScreenName::kNotice, window);
    display.pause(display.pauses().notice_ms);
}

void run_command(Game& game, int key) {
    GameState& state = game.state;
    // Only character codes have a case; cursor and function keys fall through to the notice.
    const int command = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    switch (command) {
        case 'b':
            buy_cargo(game);
            break;
        case 's':
            sell_cargo(game);
            break;
        case 'l':
            list_manifest(game);
            break;
        case 'm':
            show_star_map_and_wait(game);
            break;
        case 't':
            if (state.hull_damage == 100) {
                show_message(game, "Your ship is too damaged", kWhiteOnRed);
            } else {
                travel(game);
            }
            break;
        case 'i':
            inspect_ship(game);
            break;
        case 'u':
            upgrade_ship(game);
            break;
        case 'r':
            if (state.hull_damage == 0) {
                show_message(game, "Your ship doesn't need any repairs", kWhiteOnRed);
            } else {
                repair_ship(game);
            }
            break;
        case 'q':
            state.quit_flag = true;
            state.phase = PHASE_QUIT;
            break;
        default:
            show_invalid_command(game);
            break;
    }
}

}  // namespace

void clear_main_window(Game& game) {
    WINDOW* window = display_of(game).main_win;
    werase(window);
    wbkgd(window, 0);  // undo the white on blue of the introduction and the end screens
    box(window, ACS_VLINE, ACS_HLINE);
}

void port_menu(Game& game) {
    WINDOW* window = display_of(game).main_win;
    noecho();  // prompts of the command screens may have left echo on
    werase(window);
    box(window, ACS_VLINE, ACS_HLINE);
    wattrset(window, COLOR_PAIR(kGreenOnBlack) | A_BOLD);
    mvwprintw(window, 0, 27, "[Welcome to %s]",
              starports[static_cast<std::size_t>(game.state.current_port)].name.data());
    for (const MenuEntry& entry : kMenuEntries) draw_entry(window, entry);
    if (game.state.hull_damage > 0) draw_entry(window, kRepairEntry);
    wattrset(window, 0);
    wnoutrefresh(window);  // sent by dispatch_command, after it has dropped stale keys
}

void dispatch_command(Game& game) {
    Display& display = display_of(game);
    WINDOW* window = display.main_win;
    // Keys typed during a pop-up or notice are not commands. The menu goes out only after
    // they are dropped, so a key pressed once the menu shows is never lost.
    drop_typed_ahead(display);
    doupdate();
    // keypad() sends the keypad-transmit sequence even when the mode is on already: a menu
    // turn would carry those bytes every time.
    if (!is_keypad(window)) keypad(window, TRUE);
    raw();
    int key = 0;
    {
        ScreenScope scope(display, ScreenName::kPortMenu, [&] {
            clear_main_window(game);
            port_menu(game);
        });
        key = read_key(display, window);
    }
    run_command(game, key);
}

}  // namespace quenthar
