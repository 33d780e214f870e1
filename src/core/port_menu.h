// The starport menu and the dispatch of command keys.
#pragma once

#include "core/game.h"

namespace quenthar {

// Erases the main window, gives it the default background again and frames it.
void clear_main_window(Game& game);

// Draws the starport's menu (the repair entry only while the hull is damaged) and shows it.
void port_menu(Game& game);

// Discards keys typed ahead, reads one key and runs its command, or shows the
// invalid-command notice.
void dispatch_command(Game& game);

}  // namespace quenthar
