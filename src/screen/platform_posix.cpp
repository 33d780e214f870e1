// The terminal's side of the platform seam: pselect for a key or a resize, napms for a pause.
#include <signal.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

#include "screen/display.h"
#include "screen/platform.h"

namespace quenthar::platform {

bool wait_for_input() {
    sigset_t during_wait;
    sigprocmask(SIG_SETMASK, nullptr, &during_wait);
    sigdelset(&during_wait, SIGWINCH);
    fd_set input;  // Display::open starts curses on standard input
    FD_ZERO(&input);
    FD_SET(STDIN_FILENO, &input);
    // pselect swaps in the mask for the wait and back in one step. A hung-up terminal counts
    // as readable: the read that follows fails, and the game ends.
    const int ready = pselect(STDIN_FILENO + 1, &input, nullptr, nullptr, nullptr, &during_wait);
    if (ready < 0 && errno != EINTR) throw TerminalLost{};
    return ready > 0;
}

void pause(int milliseconds) { napms(milliseconds); }

// A terminal has no channel for it; a reader there learns the screen from the plain form.
void screen_shown(std::string_view) {}

}  // namespace quenthar::platform
