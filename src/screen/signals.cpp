#include "screen/signals.h"

#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string_view>

#include "screen/curses.h"
#include "screen/title.h"

namespace quenthar {

namespace {

// A signal handler may only use what it finds ready: these are filled before it is installed.
struct SavedTerminal {
    termios modes{};
    bool have_modes = false;
    std::array<char, 256> leave_sequence{};  // attributes off, cursor on, primary screen
    std::size_t leave_length = 0;
};

SavedTerminal saved;

constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGINT, SIGHUP};

void append_bytes(std::string_view bytes) {
    if (bytes.empty() || saved.leave_length + bytes.size() > saved.leave_sequence.size()) return;
    std::memcpy(saved.leave_sequence.data() + saved.leave_length, bytes.data(), bytes.size());
    saved.leave_length += bytes.size();
}

void append_capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    append_bytes(value);
}

extern "C" void end_on_signal(int signal_number) {
    // Only async-signal-safe calls here.
    if (saved.leave_length > 0) {
        [[maybe_unused]] ssize_t written =
            write(STDOUT_FILENO, saved.leave_sequence.data(), saved.leave_length);
    }
    if (saved.have_modes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.modes);
    _exit(128 + signal_number);
}

}  // namespace

void remember_terminal_modes() { saved.have_modes = tcgetattr(STDIN_FILENO, &saved.modes) == 0; }

void install_signal_handlers() {
    saved.leave_length = 0;
    for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) append_capability(name);
    append_bytes(console_title_restore_sequence());
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
}

void restore_default_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kEndingSignals) sigaction(signal_number, &action, nullptr);
}

}  // namespace quenthar
