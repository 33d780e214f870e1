#include "screen/input.h"

#include <cerrno>

#include "screen/plain_form.h"
#include "screen/platform.h"

namespace quenthar {

namespace {

// A handled signal may interrupt the wait; more interruptions than this in a row mean the
// terminal is not coming back.
constexpr int kMaxInterruptions = 100;

bool is_enter(int key) { return key == '\n' || key == '\r' || key == KEY_ENTER; }

bool is_erase(int key) {
    return key == KEY_BACKSPACE || key == KEY_LEFT || key == 127 || key == '\b';
}

bool is_typable(int key) { return key >= 0x20 && key < 0x7f; }

// A key curses already holds (typed ahead, or KEY_RESIZE for a resize it has been told of),
// or ERR when there is none; never waits.
int key_at_hand(WINDOW* window) {
    nodelay(window, TRUE);
    const int key = wgetch(window);
    nodelay(window, FALSE);
    return key;
}

}  // namespace

int read_key(Display& display, WINDOW* window) {
    int interruptions = 0;
    for (;;) {
        if (PlainForm* plain = display.plain()) plain->before_wait();
        if (display.before_key_read) display.before_key_read();
        // Curses may shrink the screen before it reports the resize, leaving centred windows
        // partly outside it: lay them out again before a read refreshes one of them.
        if (display.size_changed()) display.handle_resize();
        // The read refreshes the window it reads from: while the terminal is too small that
        // is the request to enlarge it, not a game window.
        WINDOW* from = display.too_small() ? display.notice_win : window;
        display.before_wait(from);
        int key = key_at_hand(from);
        if (key == ERR) {
            if (!platform::wait_for_input())
                continue;  // a signal: a resize is now at hand as KEY_RESIZE
            errno = 0;
            key = wgetch(from);  // input is ready, or the terminal has gone
            if (key == ERR) {
                if (errno == EINTR && ++interruptions < kMaxInterruptions) continue;
                throw TerminalLost{};
            }
        }
        interruptions = 0;
        if (key == KEY_RESIZE) {
            display.handle_resize();
            continue;
        }
        if (display.too_small()) continue;
        if (PlainForm* plain = display.plain(); plain != nullptr && plain->takes(key)) continue;
        return key;
    }
}

std::string read_line(Display& display, WINDOW* window, int max_chars) {
    std::string text;
    int start_row = 0;
    int start_col = 0;
    getyx(window, start_row, start_col);
    // After a resize the screen is drawn anew: put the typed text back after the prompt.
    ScreenScope echo_again(display, [&] {  // a part of the prompt's screen
        mvwaddstr(window, start_row, start_col, text.c_str());
        wrefresh(window);
    });
    noecho();  // this function echoes what it accepts, and nothing else
    for (;;) {
        wrefresh(window);
        const int key = read_key(display, window);
        if (is_enter(key)) break;
        if (is_erase(key)) {
            if (text.empty()) continue;
            text.pop_back();
            mvwaddch(window, start_row, start_col + static_cast<int>(text.size()), ' ');
            wmove(window, start_row, start_col + static_cast<int>(text.size()));
        } else if (is_typable(key) && static_cast<int>(text.size()) < max_chars) {
            text += static_cast<char>(key);
            waddch(window, static_cast<chtype>(key));
        }
    }
    echo();  // every prompt that reads a line runs with echo on, and leaves it on
    return text;
}

void drop_typed_ahead(Display& display) {
    flushinp();  // what curses holds, and what the terminal it draws on holds
    display.drop_plain_typed_ahead();
}

bool await_yes_no(Display& display, WINDOW* window) {
    for (;;) {
        const int key = read_key(display, window);
        if (key < 0 || key > 255) continue;  // special keys are no answer
        switch (key) {
            case 'y':
            case 'Y':
                return true;
            case 'n':
            case 'N':
            case 'q':
            case 'Q':
                return false;
            default:
                break;
        }
    }
}

}  // namespace quenthar
