// Reads what curses holds of the board, for the plain form: cells with the little of their
// attributes that says something, and rows as plain lines.
#pragma once

#include <string>
#include <vector>

#include "screen/curses.h"
#include "screen/plain_lines.h"

namespace quenthar {

// Cells `first_col` to `first_col` + `cols` - 1 of `row` in `window` (curscr for what the
// screen shows, or one window's own cells). Leaves the window's cursor where it was.
std::vector<PlainCell> read_cells(WINDOW* window, int row, int first_col, int cols);

// Each of `rows` rows from `first_row` as a plain line (empty for a row without text).
std::vector<std::string> read_lines(WINDOW* window, int first_row, int rows, int first_col,
                                    int cols);

// The lowest of rows [first, last) of `window` whose text is all in reverse video, as a
// continuation prompt ("Press any key") is drawn; -1 when there is none.
int reverse_video_row(WINDOW* window, int first, int last, int cols);

}  // namespace quenthar
