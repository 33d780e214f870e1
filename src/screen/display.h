// The curses session: terminal checks, modes, colour pairs and the five windows of the game; and
// which of the game's screens shows in them, announced as it shows.
#pragma once

#include <termios.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "screen/curses.h"
#include "screen/screen_name.h"
#include "screen/signals.h"

namespace quenthar {

// The game's two timed waits; the test driver shortens them, the game never does.
struct Pauses {
    int popup_ms = 1300;  // a pop-up message stays this long
    int notice_ms = 750;  // the menu's invalid-command notice
};

// Colour pairs by role; pair 1 is white on blue whatever numbers the library gives colours.
enum ColourPair : short {
    kWhiteOnBlue = 1,
    kWhiteOnCyan = 3,
    kWhiteOnRed = 4,
    kYellowOnBlack = 10,
    kGreenOnBlack = 11,
};

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
inline constexpr int kStatusRows = 3;
inline constexpr int kPlayRows = kScreenRows - kStatusRows;  // the main window during play
// Where a pop-up message stands on the board.
inline constexpr int kPopupRow = 10;
inline constexpr int kPopupCol = 20;
inline constexpr int kPopupRows = 3;   // a frame line above and below the text
inline constexpr int kPopupCols = 40;  // as created; each message sets its own width

// Thrown by the input functions when the terminal has gone (hangup, closed input).
struct TerminalLost {};

class PlainForm;

// How the game shows: on the full screen, or as plain lines of text (quenthar --plain).
enum class Form { kFullScreen, kPlain };

class Display {
public:
    // Starts curses mode on the controlling terminal and creates the windows. On a terminal
    // that cannot play (unknown, cannot address the cursor, smaller than 80 x 25) returns
    // nullptr with `problem` set, after leaving the terminal as it was. In the plain form curses
    // draws on a terminal of its own that shows nothing, and any terminal of any size plays.
    static std::unique_ptr<Display> open(const Pauses& pauses, std::string& problem,
                                         Form form = Form::kFullScreen);
    ~Display();  // ends curses mode, so every way out restores the terminal

    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    WINDOW* main_win = nullptr;
    WINDOW* status_win = nullptr;
    WINDOW* manifest_win = nullptr;
    WINDOW* ship_win = nullptr;
    WINDOW* popup_win = nullptr;
    // Shows the request to enlarge a terminal that has become too small; keys are read
    // through it meanwhile, so that no game window is refreshed over the request.
    WINDOW* notice_win = nullptr;

    const Pauses& pauses() const { return pauses_; }
    void pause(int milliseconds) const;

    // The main window covers the whole screen (introduction, victory) or the play area.
    void resize_main(int rows);
    // Gives the pop-up window 3 rows and `cols` columns at its place on the board, and returns
    // it. Does not draw or refresh.
    WINDOW* place_popup(int cols);

    // Called by the input functions on a terminal resize: while the terminal is at least
    // 80 x 25, centres the board again and redraws the current screen whole; while it is
    // smaller, shows only a request to enlarge it. Returns true when the game can go on.
    bool handle_resize();
    bool too_small() const { return too_small_; }
    // Curses has a new screen size that the windows are not yet laid out for.
    bool size_changed() const { return LINES != layout_rows_ || COLS != layout_cols_; }

    // Which screen shows, and its announcement (announcements.cpp).

    // What is drawn now, bottom first (see ScreenScope): a screen has its name, a part of the
    // screen beneath it (the status bar, a prompt's typed text) has none.
    struct Layer {
        std::optional<ScreenName> name;
        std::function<void()> draw;
    };
    std::vector<Layer> screens;

    // The name of the screen on top, if any screen is drawn.
    std::optional<ScreenName> current_screen() const;

    // Told the name of every screen as it shows, after platform::screen_shown.
    std::vector<std::function<void(ScreenName)>> screen_listeners;

    // Announces that `screen` shows, drawn whole with the game about to wait on it: to the
    // platform, then to every listener. Writes nothing to the terminal.
    void shown(ScreenName screen);

    // A pop-up or notice without a scope has been drawn and refreshed in `window`: rests the
    // hidden cursor at the end of the board and announces it. The screen beneath is announced again
    // at the next wait.
    void show_transient(ScreenName screen, WINDOW* window);

    // Called by the input functions before they wait for a key on `window`. A screen that is
    // new since the last wait (or shown again after a terminal too small) is brought out as
    // the read would, with the hidden cursor resting at the end of the board unless the player
    // types there, and announced; after a resize that keeps the board its cursor rests there
    // again. A screen already announced is left as it is.
    void before_wait(WINDOW* window);

    // Runs before every key read; the random-play soak uses it to queue the next key.
    std::function<void()> before_key_read;

    // The plain form's writer, in the plain form only.
    PlainForm* plain() const { return plain_.get(); }
    // Drops the keys typed ahead that the player's terminal still holds, where curses' own flush
    // misses them: it flushes the terminal curses draws on, which in the plain form is not the
    // one the keys come from. On the full screen it is the same terminal: nothing to do.
    void drop_plain_typed_ahead();

private:
    explicit Display(const Pauses& pauses);
    bool start_curses();
    bool start_plain_curses();  // plain_terminal.cpp
    void end_plain_curses();
    bool create_windows();
    void centre_board();
    void restore_layout();

    // A signal from outside restores the terminal from before curses mode starts until after
    // it has ended: the handlers come first and go last.
    EndingSignalHandlers handlers_;
    SCREEN* screen_ = nullptr;
    Pauses pauses_;
    // The plain form: its writer, where curses' own output goes, and the terminal's modes to
    // give back (curses sets none on a terminal it does not write to).
    std::unique_ptr<PlainForm> plain_;
    std::FILE* plain_sink_ = nullptr;
    std::optional<termios> plain_saved_modes_;
    int main_rows_ = kPlayRows;
    // The pop-up's own width: curses cuts the window to fit a narrower terminal and widens it
    // with the terminal when it grows, so the window's size is no record of it.
    int popup_cols_ = kPopupCols;
    // The top left corner of the 80 x 25 board that all windows share, centred in a larger
    // terminal.
    int board_top_ = 0;
    int board_left_ = 0;
    int layout_rows_ = 0;  // the screen size the windows are laid out for
    int layout_cols_ = 0;
    bool too_small_ = false;
    // The screen on top has changed since the last announcement: announce it at the next wait.
    bool unannounced_ = false;
    // A resize has redrawn the screen: its cursor rests again at the next wait.
    bool cursor_unplaced_ = false;

    // Sends `window` to the terminal as a read from it would; on a screen where nothing is
    // typed the hidden cursor goes to the board's last cell.
    void bring_out(WINDOW* window, bool typed);

    friend class ScreenScope;
};

// Registers how to draw the current screen while it waits for input, so that a terminal
// resize can show it again whole; unregisters on leaving the screen. A scope with a name is a
// screen of its own, announced at the first wait on it (see Display::before_wait); one without
// is a part of whatever screen shows (the status bar under every screen, the text typed at a
// prompt), redrawn after a resize and never announced.
class ScreenScope {
public:
    ScreenScope(Display& display, ScreenName name, std::function<void()> draw);
    ScreenScope(Display& display, std::function<void()> draw);
    ~ScreenScope();
    ScreenScope(const ScreenScope&) = delete;
    ScreenScope& operator=(const ScreenScope&) = delete;

private:
    Display& display_;
};

}  // namespace quenthar
