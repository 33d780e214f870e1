// Every key the game reads comes through here: the one place that knows about terminal
// resizes (never a key) and a terminal that has gone (the game ends, it never spins).
#pragma once

#include <string>

#include "screen/display.h"

namespace quenthar {

// Waits for one key on `window`. A resize redraws the current screen and waits on; keys typed
// while the terminal is too small are dropped. Throws TerminalLost when input has gone.
int read_key(Display& display, WINDOW* window);

// Reads a typed line of at most `max_chars` characters at the cursor, as a prompt would:
// printable characters are echoed, Backspace erases, Enter ends the line. Called with echo
// on, and leaves it on.
std::string read_line(Display& display, WINDOW* window, int max_chars);

// Discards the keys typed ahead: those curses holds and those the player's terminal still holds.
void drop_typed_ahead(Display& display);

// Waits until the key's lower-case form is y, n or q: y answers yes; n and q answer no.
// Every other key, special keys included, is ignored.
bool await_yes_no(Display& display, WINDOW* window);

}  // namespace quenthar
