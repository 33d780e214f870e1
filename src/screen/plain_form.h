// The plain form of the game (quenthar --plain): every screen as lines of text written one after
// the other, for a screen reader or a braille display. Curses draws the screens as always, on an
// 80 x 25 terminal whose output goes nowhere; as each screen shows, its lines are read back from
// what curses holds of the board and written to standard output with plain writes: no cursor
// movement, no clearing, no colour. So every screen has its plain form from its own drawing.
#pragma once

#include <string>
#include <vector>

#include "screen/screen_name.h"

namespace quenthar {

class Display;

// The key that says the screen in full again (Ctrl+L, which redraws a screen in most programs).
// The plain form takes it: the game never sees it.
inline constexpr int kSayAgainKey = 0x0c;

class PlainForm {
public:
    // Writes to `output` (a file descriptor). Does not register itself: the display calls it.
    PlainForm(Display& display, int output);
    ~PlainForm();  // ends a prompt's line that is still open
    PlainForm(const PlainForm&) = delete;
    PlainForm& operator=(const PlainForm&) = delete;

    // `screen` shows, drawn whole and sent to the (virtual) terminal: writes its lines.
    void shown(ScreenName screen);
    // Before every wait for a key: writes what the player's typing has added to the prompt, or
    // taken from it.
    void before_wait();
    // Every key the game reads comes here first; true when the plain form has taken it.
    bool takes(int key);

private:
    struct Prompt {
        bool open = false;   // the prompt's line has been written without its end
        bool typed = false;  // the player types at it
        int row = 0;
        int col = 0;         // where the typing starts
        std::string echoed;  // what has been written of the typing
    };

    void say_screen(ScreenName screen, bool in_full);
    void say_transient(ScreenName screen);
    std::string typed_text() const;
    void end_prompt(std::string& out);
    void write(const std::string& text) const;

    Display& display_;
    int output_;
    ScreenName current_ = ScreenName::kIntroduction;
    bool have_current_ = false;
    Prompt prompt_;
    std::vector<std::string> last_rows_;  // the board's rows as last read, one line each
    std::vector<std::string> menu_rows_;  // the port menu as last said in full
};

}  // namespace quenthar
