/*
 * Shows the cursor for a scope, then leaves it hidden whatever its earlier state.
 */
#include "screen/cursor.h"

#include "screen/curses.h"

namespace quenthar {

TypingCursor::TypingCursor() {
    curs_set(1);
    curs_set(2);
}

TypingCursor::~TypingCursor() { curs_set(0); }

}  // namespace quenthar
