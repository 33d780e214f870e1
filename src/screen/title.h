// The console window's title.
#pragma once

#include <string_view>

#include "screen/signals.h"

namespace quenthar {

// Sets the window title where the terminal understands it: through the terminal description's
// status-line strings when it has them, else the xterm sequence for the xterm, screen and tmux
// families. Elsewhere it writes nothing. In those families the title in use is first pushed on
// the terminal's title stack, for restore_console_title to give back.
void set_console_title(const char* title);

// Gives back the title that set_console_title pushed; writes nothing when it pushed none.
void restore_console_title();

// What restore_console_title writes, for a signal handler that may not call it: empty when no
// title is pushed. Safe in a signal handler. Both functions above hold the ending signals
// back (see signals.h) while they write, so that this is always what the terminal has.
std::string_view console_title_restore_sequence();

// Sets the title for its lifetime, so that every way out of the program gives the old one back,
// a signal from outside included: its handlers are in place before the title is pushed, and
// stay until it has been given back.
class ConsoleTitle {
public:
    explicit ConsoleTitle(const char* title) { set_console_title(title); }
    ~ConsoleTitle() { restore_console_title(); }
    ConsoleTitle(const ConsoleTitle&) = delete;
    ConsoleTitle& operator=(const ConsoleTitle&) = delete;

private:
    EndingSignalHandlers handlers_;  // made before the constructor runs, gone after the destructor
};

}  // namespace quenthar
