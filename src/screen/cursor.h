// The cursor while the player types.
#pragma once

namespace quenthar {

// Shows the cursor while it lives, for a prompt where the player types, and hides it again
// after. The cursor is made visible first and then very visible: in some terminals' entries
// (tmux, GNU screen) "very visible" only changes the cursor's style and does not show a hidden
// cursor, and others (st, mlterm) have no such capability, where the request does nothing.
class TypingCursor {
public:
    TypingCursor();
    ~TypingCursor();
    TypingCursor(const TypingCursor&) = delete;
    TypingCursor& operator=(const TypingCursor&) = delete;
};

}  // namespace quenthar
