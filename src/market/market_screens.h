// The trading screens: buying lots, the ship manifest and selling.
#pragma once

#include "core/game.h"

namespace quenthar {

// "B": lists the port's eight lots and buys one whole lot into the lowest empty bay.
void buy_cargo(Game& game);

// "L": shows the manifest and waits for a key (page by page when more than 16 bays are filled).
void list_manifest(Game& game);

// "S": shows the manifest and sells one bay by number, or all of them for an answer "a".
void sell_cargo(Game& game);

}  // namespace quenthar
