#include "screen/title.h"

#include <term.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "screen/curses.h"
#include "screen/signals.h"

namespace quenthar {

namespace {

// The xterm window operations that save the icon and window titles on the terminal's title
// stack and take them back; tmux keeps the same stack, GNU screen ignores both.
constexpr std::string_view kPushTitle = "\033[22;0t";
constexpr std::string_view kPopTitle = "\033[23;0t";

// Read by the signal handlers: set once the push has been written, cleared once the pop has.
volatile std::sig_atomic_t title_pushed = 0;

bool usable(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<char*>(-1);
}

bool in_title_family(std::string_view term) {
    for (std::string_view family : {"xterm", "screen", "tmux"}) {
        if (term.substr(0, family.size()) == family) return true;
    }
    return false;
}

void write_out(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

}  // namespace

void set_console_title(const char* title) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || !isatty(STDOUT_FILENO)) return;
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return;  // unknown terminal: hands off
    const char* tsl_string = tigetstr(const_cast<char*>("tsl"));
    const char* fsl_string = tigetstr(const_cast<char*>("fsl"));
    const bool status_line_ok =
        usable(tsl_string) && usable(fsl_string) && tigetflag(const_cast<char*>("hs")) > 0;
    const bool family = in_title_family(term);
    const EndingSignalsHeld held;
    if (family) {  // only these are known to keep a title stack (or to ignore one harmlessly)
        write_out(kPushTitle);
        title_pushed = 1;  // written by the flush below, before the signals are let through
    }
    if (status_line_ok) {
        std::printf("%s%s%s", tiparm(tsl_string, 0), title, fsl_string);
    } else if (family) {
        std::printf("\033]0;%s\007", title);
    }
    std::fflush(stdout);
    del_curterm(cur_term);
}

void restore_console_title() {
    const EndingSignalsHeld held;
    if (title_pushed == 0) return;
    write_out(kPopTitle);
    std::fflush(stdout);
    title_pushed = 0;
}

std::string_view console_title_restore_sequence() {
    return title_pushed != 0 ? kPopTitle : std::string_view{};
}

}  // namespace quenthar
