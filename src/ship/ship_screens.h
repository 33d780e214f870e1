// The ship's screens: inspection, shipyard, drydock, and the crew's strikes.
#pragma once

#include "core/game.h"

namespace quenthar {

// "I": the ship status screen; waits for a key and changes nothing.
void inspect_ship(Game& game);

// "U": the shipyard's list of engine packages and one key to buy one.
void upgrade_ship(Game& game);

// "R" with a damaged hull: the drydock's price and time, and a yes or no.
void repair_ship(Game& game);

// After a purchase, sale or repair and at arrival: draws the strike threshold and, when the
// crew strikes, runs the salary negotiation until an offer is accepted.
void crew_strike_check(Game& game);

// The strike's negotiation: one demand, counter-offers until one is accepted.
void negotiate_salary(Game& game);

}  // namespace quenthar
