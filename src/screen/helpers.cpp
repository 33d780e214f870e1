/*
 * Shared drawing pieces for the game's screens: frames, the status bar, pop-up messages, text
 * blocks, table headings and key prompts. Frames, text blocks and headings only change the window
 * in memory, so the caller must refresh it, while the status bar, pop-ups and prompts refresh
 * their own window. Most drawing that sets attributes puts them back to 0 for whatever is drawn
 * next.
 */
#include "screen/helpers.h"

#include <cstring>

#include "screen/format.h"

namespace quenthar {

Display& display_of(Game& game) { return *game.display; }

void clear_and_frame(WINDOW* window) {
    // Erasing rather than clearing lets curses send only the cells that change.
    werase(window);
    box(window, ACS_VLINE, ACS_HLINE);
}

void draw_status_bar(Game& game) {
    WINDOW* window = display_of(game).status_win;
    werase(window);
    wattrset(window, COLOR_PAIR(kGreenOnBlack) | A_BOLD);
    box(window, ACS_VLINE, ACS_HLINE);
    wattrset(window, 0);
    const GameState& state = game.state;
    mvwprintw(window, 1, 1, "Account: %s cr.", format_credits(state.credits).c_str());
    mvwprintw(window, 1, 42, "Time: %3.3f yrs.", static_cast<double>(state.game_time));
    mvwprintw(window, 1, 66, "Bays: %i / %i", kCargoBayCount - state.free_bays, kCargoBayCount);
    wrefresh(window);
}

// Holds the game for popup_ms and reads no key. The 24 characters of "You are at that starport"
// make a window 26 columns wide.
void show_message(Game& game, const char* text, short pair, ScreenName name) {
    Display& display = display_of(game);
    // One column of frame on each side of the text.
    WINDOW* window = display.place_popup(static_cast<int>(std::strlen(text)) + 2);
    werase(window);
    wbkgd(window, COLOR_PAIR(pair) | A_BOLD);
    wattrset(window, 0);
    box(window, ACS_VLINE, ACS_HLINE);
    wattrset(window, A_BOLD);
    mvwaddstr(window, 1, 1, text);
    wattrset(window, 0);
    wrefresh(window);
    display.show_transient(name, window);
    display.pause(display.pauses().popup_ms);
}

void print_lines(WINDOW* window, int row, int column, std::span<const char* const> lines) {
    for (const char* line : lines) mvwaddstr(window, row++, column, line);
}

void draw_table_headings(WINDOW* window, int row, std::span<const ColumnHeading> headings) {
    wattrset(window, A_BOLD);
    for (const ColumnHeading& heading : headings) {
        mvwaddstr(window, row, heading.column, heading.text);
    }
    // Starts at column 1 and stops one short of the right edge, sparing the frame: 78 cells in an
    // 80-column window.
    mvwhline(window, row + 1, 1, ACS_HLINE, getmaxx(window) - 2);
    wattrset(window, 0);
}

// Call this last: its refresh also sends everything drawn in the window before it.
void draw_continue_prompt(WINDOW* window, int row, int column, const char* text) {
    wattrset(window, A_REVERSE);
    mvwaddstr(window, row, column, text);
    wattrset(window, 0);
    wrefresh(window);
}

}  // namespace quenthar
