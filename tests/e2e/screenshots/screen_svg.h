// A terminal screen as an SVG picture: the cells' text on a monospace grid, with their colours,
// bold and reverse video, as a terminal with xterm's palette shows them.
#pragma once

#include <string>

#include "terminal.h"

namespace quenthar::e2e {

// The whole screen of `terminal`, one picture; `title` becomes its accessible name.
std::string screen_svg(const Terminal& terminal, const std::string& title);

}  // namespace quenthar::e2e
