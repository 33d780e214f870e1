// Drawing shared by many screens: the status bar, pop-up messages, blocks of text lines and
// window framing.
#pragma once

#include <span>

#include "core/game.h"
#include "screen/display.h"

namespace quenthar {

// Clears the window and draws its frame of vertical and horizontal lines, in the window's
// current attribute. Does not refresh.
void clear_and_frame(WINDOW* window);

// Redraws the three-row status bar (balance, game time, bays in use) and refreshes it.
void draw_status_bar(Game& game);

// Shows a one-line pop-up in the colour pair (3 for a success, 4 for a refusal) for the
// pop-up pause, then returns. The pop-up stays until the windows under it are redrawn; keys
// typed meanwhile stay queued. It is announced as `name` as it shows.
void show_message(Game& game, const char* text, short pair, ScreenName name = ScreenName::kPopup);

// Writes the lines at consecutive rows from (row, column), unformatted, in the window's
// current attribute. Does not refresh.
void print_lines(WINDOW* window, int row, int column, std::span<const char* const> lines);

// One heading of a table: the column it starts in and its text.
struct ColumnHeading {
    int column;
    const char* text;
};

// Draws the headings on `row` in bold, with a rule of horizontal lines under them across the
// window inside its frame, and returns the attribute to 0. Does not refresh.
void draw_table_headings(WINDOW* window, int row, std::span<const ColumnHeading> headings);

// Draws "text" in reverse video at (row, column) and refreshes: a continuation prompt.
void draw_continue_prompt(WINDOW* window, int row, int column, const char* text);

// The display of a game whose screens are running.
Display& display_of(Game& game);

}  // namespace quenthar
