// Leaving the terminal as it was when the game is ended from outside (SIGTERM, SIGINT, SIGHUP).
#pragma once

#include <signal.h>

namespace quenthar {

// While one lives, SIGTERM, SIGINT and SIGHUP end the process with status 128 + the signal's
// number after undoing what the game has done to the terminal: the modes recorded by
// remember_terminal_modes, curses mode while it is on, and the console title while one is
// pushed. They nest; when the last one goes the default actions are back.
class EndingSignalHandlers {
public:
    EndingSignalHandlers();
    ~EndingSignalHandlers();
    EndingSignalHandlers(const EndingSignalHandlers&) = delete;
    EndingSignalHandlers& operator=(const EndingSignalHandlers&) = delete;
};

// Holds SIGTERM, SIGINT and SIGHUP back while it lives; one that comes meanwhile is handled as
// soon as it goes. Around a change to the terminal and the record the handler keeps of it, so
// that the handler never sees one without the other.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t released_;  // those that were not held before
};

// Records the terminal modes in force before curses mode starts.
void remember_terminal_modes();

// Curses mode has started on the terminal description now loaded: until curses_mode_ended,
// the handler leaves it (attributes off, cursor on, keypad off, primary screen). Call both
// with the ending signals held, together with the curses call.
void curses_mode_started();
void curses_mode_ended();

}  // namespace quenthar
