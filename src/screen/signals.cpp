/*
 * Puts the terminal back when a signal ends the process. Normal code fills the saved record while
 * the ending signals are held, and the handler only reads it, so it has nothing to look up or
 * allocate. The modes have to be recorded before curses changes them, and the leave sequence is
 * built once curses has loaded the terminal description.
 */
#include "screen/signals.h"

#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <string_view>

#include "screen/curses.h"
#include "screen/title.h"

namespace quenthar {

namespace {

// A signal handler may only use what it finds ready: these are filled before it can see them,
// and each flag is set only once what it guards is whole.
struct SavedTerminal {
    termios modes{};
    volatile std::sig_atomic_t have_modes = 0;
    std::array<char, 256> leave_sequence{};  // attributes off, cursor on, primary screen
    std::size_t leave_length = 0;
    volatile std::sig_atomic_t in_curses_mode = 0;
};

SavedTerminal saved;

// How many EndingSignalHandlers live; the game has one thread.
int handler_users = 0;

constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGINT, SIGHUP};

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kEndingSignals) sigaddset(&set, signal_number);
    return set;
}

void append_bytes(std::string_view bytes) {
    // A sequence that does not fit is left out whole, because half an escape sequence would garble
    // the terminal.
    if (bytes.empty() || saved.leave_length + bytes.size() > saved.leave_sequence.size()) return;
    std::memcpy(saved.leave_sequence.data() + saved.leave_length, bytes.data(), bytes.size());
    saved.leave_length += bytes.size();
}

void append_capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    // tigetstr returns null for an absent capability and -1 for a name that is not a string
    // capability.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    append_bytes(value);
}

void write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the rest is offered again; an error ends the
        // attempt.
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

extern "C" void end_on_signal(int signal_number) {
    // Only async-signal-safe calls here.
    if (saved.in_curses_mode != 0) {
        write_all({saved.leave_sequence.data(), saved.leave_length});
    }
    write_all(console_title_restore_sequence());
    // TCSAFLUSH lets the sequences above drain first and drops unread keys, which would otherwise
    // reach the shell.
    if (saved.have_modes != 0) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.modes);
    // Skips destructors and exit handlers, which may not run inside a signal handler. SIGINT,
    // number 2, gives status 130.
    _exit(128 + signal_number);
}

void set_action(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = ending_signals();  // one ending at a time
    for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
}

}  // namespace

EndingSignalHandlers::EndingSignalHandlers() {
    if (handler_users++ == 0) set_action(end_on_signal);
}

EndingSignalHandlers::~EndingSignalHandlers() {
    if (--handler_users == 0) set_action(SIG_DFL);
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = ending_signals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    sigemptyset(&released_);
    for (int signal_number : kEndingSignals) {
        // Only signals that were not yet blocked are noted for release. An inner holder therefore
        // notes none, and the outer one keeps them held until it goes.
        if (sigismember(&before, signal_number) == 0) sigaddset(&released_, signal_number);
    }
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_UNBLOCK, &released_, nullptr); }

void remember_terminal_modes() {
    const EndingSignalsHeld held;
    saved.have_modes = tcgetattr(STDIN_FILENO, &saved.modes) == 0 ? 1 : 0;
}

void curses_mode_started() {
    // Starting over keeps a second start of curses mode from appending the same sequences again.
    saved.leave_length = 0;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) append_capability(name);
    saved.in_curses_mode = 1;
}

void curses_mode_ended() { saved.in_curses_mode = 0; }

}  // namespace quenthar
