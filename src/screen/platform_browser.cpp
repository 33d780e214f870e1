// The web page's side of the platform seam. The page cannot block: the program gives the page
// its turn (ASYNCIFY unwinds and later resumes the call stack) until the player types or the
// pause is over. The page's terminal keeps its 80 x 25 size, so no resize ever comes here.
#include <emscripten.h>

#include "screen/platform.h"

namespace {

// Resolves once the page's input queue holds bytes (web/glue/terminal.js).
EM_ASYNC_JS(void, wait_for_typed_bytes, (), { await Module.quentharInput.whenReadable(); });

// Hands the page what the program has written so far, then the screen's name, so that the page
// knows which write drew the screen (web/glue/terminal.js).
EM_JS(void, tell_screen_shown, (const char* name, int length),
      { Module.quentharScreenShown(UTF8ToString(name, length)); });

}  // namespace

namespace quenthar::platform {

bool wait_for_input() {
    wait_for_typed_bytes();
    return true;
}

// ncurses' own napms returns at once in this build (it waits in a select that emscripten
// answers at once), so the page links its own in its place (web/glue/napms.cpp) for curses'
// pauses. This pause sleeps the same way: emscripten_sleep gives the page its turn meanwhile,
// to draw and to take keys.
void pause(int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds)); }

void screen_shown(std::string_view name) {
    tell_screen_shown(name.data(), static_cast<int>(name.size()));
}

}  // namespace quenthar::platform
