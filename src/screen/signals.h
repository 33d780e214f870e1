// Leaving the terminal as it was when the game is ended from outside (SIGTERM, SIGINT, SIGHUP).
#pragma once

namespace quenthar {

// Records the terminal modes in force before curses mode starts.
void remember_terminal_modes();

// On SIGTERM, SIGINT or SIGHUP: restore the recorded modes, show the cursor, leave the
// alternate screen, give back the console title and end the process with status 128 +
// signal number.
void install_signal_handlers();

void restore_default_signals();

}  // namespace quenthar
