// Curses' own pauses in the page. ncurses built for WebAssembly has no nanosleep, so its napms
// waits in select with a time limit, which emscripten answers at once: the screen flash
// (flash() sends the reverse-screen sequence, a 100 ms delay_output, then the normal screen)
// would go by without its pause. The link wraps napms (-Wl,--wrap=napms) with this one, which
// gives the page its turn for that long (ASYNCIFY), so the page shows the reversed board
// meanwhile and keeps taking keys.
#include <emscripten.h>

extern "C" int __wrap_napms(int milliseconds) {
    if (milliseconds > 0) emscripten_sleep(static_cast<unsigned>(milliseconds));
    return 0;  // OK
}
