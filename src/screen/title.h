// The console window's title.
#pragma once

namespace quenthar {

// Sets the window title where the terminal understands it: through the terminal description's
// status-line strings when it has them, else the xterm sequence for the xterm, screen and tmux
// families. Elsewhere it writes nothing.
void set_console_title(const char* title);

}  // namespace quenthar
