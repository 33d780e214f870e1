// Which screen shows, and telling it: the stack of screens drawn, each brought out and announced
// once the game is about to wait on it, to the platform and to every listener.
#include <utility>

#include "screen/display.h"
#include "screen/platform.h"

namespace quenthar {

std::optional<ScreenName> Display::current_screen() const {
    for (auto layer = screens.rbegin(); layer != screens.rend(); ++layer) {
        if (layer->name.has_value()) return layer->name;
    }
    return std::nullopt;
}

void Display::shown(ScreenName screen) {
    platform::screen_shown(name_of(screen));
    for (const auto& listener : screen_listeners) listener(screen);
}

void Display::bring_out(WINDOW* window, bool typed) {
    if (typed) {
        // What the read would refresh, sent before the screen is announced; the cursor stays
        // where the player types.
        if (is_wintouched(window)) wrefresh(window);
        return;
    }
    wnoutrefresh(window);
    // The board's last cell, below the status rows: a screen reader that reads a changed
    // screen down to the cursor's row reads all of it. The window keeps its own cursor.
    setsyx(board_top_ + kScreenRows - 1, board_left_ + kScreenCols - 1);
    doupdate();
}

void Display::before_wait(WINDOW* window) {
    if (too_small_) {
        if (unannounced_) {
            unannounced_ = false;
            shown(ScreenName::kTooSmall);
        }
        return;
    }
    const std::optional<ScreenName> screen = current_screen();
    if (!screen.has_value() || !(unannounced_ || cursor_unplaced_)) return;
    bring_out(window, typed_at(*screen));
    cursor_unplaced_ = false;
    if (unannounced_) {
        unannounced_ = false;
        shown(*screen);
    }
}

void Display::show_transient(ScreenName screen, WINDOW* window) {
    bring_out(window, false);  // the cursor rests below it too
    shown(screen);
    unannounced_ = true;  // whatever the game waits on next is announced, even if unchanged
}

ScreenScope::ScreenScope(Display& display, ScreenName name, std::function<void()> draw)
    : display_(display) {
    display_.screens.push_back({name, std::move(draw)});
    display_.unannounced_ = true;
}

ScreenScope::ScreenScope(Display& display, std::function<void()> draw) : display_(display) {
    display_.screens.push_back({std::nullopt, std::move(draw)});
}

ScreenScope::~ScreenScope() {
    // Leaving a screen: what the game waits on next is a screen the player comes to.
    if (display_.screens.back().name.has_value()) display_.unannounced_ = true;
    display_.screens.pop_back();
}

}  // namespace quenthar
