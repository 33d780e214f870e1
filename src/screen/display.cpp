#include "screen/display.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "screen/plain_form.h"
#include "screen/platform.h"

namespace quenthar {

namespace {

// A lone Escape is delivered after this many milliseconds instead of curses' default second.
constexpr int kEscapeDelayMs = 25;

// Where the full screen cannot play, the plain form can.
constexpr const char* kPlainHint = "; play in plain text with quenthar --plain";

std::string terminal_name() {
    const char* term = std::getenv("TERM");
    return term != nullptr && term[0] != '\0' ? term : "";
}

// Checks the terminal description before curses mode touches the terminal.
bool terminal_can_play(std::string& problem) {
    const std::string name = terminal_name();
    if (name.empty()) {
        problem =
            "quenthar: TERM is not set; set it to your terminal's type (for example xterm), or "
            "play in plain text with quenthar --plain";
        return false;
    }
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
        problem = "quenthar: unknown terminal type \"" + name + "\"" + kPlainHint;
        return false;
    }
    const char* cup_string = tigetstr(const_cast<char*>("cup"));
    const bool addressable = cup_string != nullptr && cup_string != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressable) {
        problem = "quenthar: the terminal \"" + name + "\" cannot move the cursor" + kPlainHint;
        return false;
    }
    return true;
}

// The player has asked for no colour (the NO_COLOR convention): play as on a monochrome
// terminal, with the highlights in bold, reverse and blink only.
bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return no_colour == nullptr || no_colour[0] == '\0';
}

// Pairs as white on the named colours, so the roles hold whatever numbers the library uses.
void define_colour_pairs() {
    if (!has_colors() || !colour_wanted()) return;
    start_color();
    constexpr std::array<short, 7> backgrounds{COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN, COLOR_RED,
                                               COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    // The bright forms come in the order black, blue, green, cyan, red, magenta, yellow, white.
    constexpr std::array<short, 8> bright{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    for (short pair = 1; pair <= 15; ++pair) {
        const short background =
            pair <= 7 ? backgrounds[static_cast<std::size_t>(pair - 1)]
                      : static_cast<short>(8 + bright[static_cast<std::size_t>(pair - 8)]);
        if (background >= COLORS) continue;
        const short foreground = pair == 7 ? COLOR_BLACK : COLOR_WHITE;
        init_pair(pair, foreground, background);
    }
    init_pair(kYellowOnBlack, COLOR_YELLOW, COLOR_BLACK);
    init_pair(kGreenOnBlack, COLOR_GREEN, COLOR_BLACK);
}

// The terminal's size as it really is; curses may have been told otherwise by LINES and
// COLUMNS in the environment.
void real_terminal_size(int& rows, int& cols) {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        cols = size.ws_col;
        return;
    }
    rows = LINES;
    cols = COLS;
}

}  // namespace

std::unique_ptr<Display> Display::open(const Pauses& pauses, std::string& problem, Form form) {
    if (form == Form::kPlain) {
        std::unique_ptr<Display> display(new Display(pauses));
        remember_terminal_modes();
        if (!display->start_plain_curses()) {
            problem = "quenthar: cannot start the plain form";
            return nullptr;
        }
        define_colour_pairs();  // the highlights the plain form puts in words
        PlainForm* plain = display->plain();
        display->screen_listeners.emplace_back(
            [plain](ScreenName screen) { plain->shown(screen); });
        if (!display->create_windows()) {
            problem = "quenthar: cannot create the game's windows";
            return nullptr;
        }
        return display;
    }
    if (!terminal_can_play(problem)) return nullptr;
    std::unique_ptr<Display> display(new Display(pauses));  // handles the ending signals
    remember_terminal_modes();
    // The size is the terminal's own, at start and after every resize, whatever LINES and
    // COLUMNS in the environment said (curses would believe them): the board is centred in
    // what the player sees. The game starts no other program that could miss them.
    unsetenv("LINES");
    unsetenv("COLUMNS");
    if (!display->start_curses()) {
        problem = "quenthar: cannot start the display on terminal \"" + terminal_name() + "\"";
        return nullptr;
    }
    set_escdelay(kEscapeDelayMs);
    raw();  // Ctrl-C and friends reach the game as keys
    nodelay(stdscr, TRUE);
    noecho();
    curs_set(0);
    nl();
    define_colour_pairs();
    int rows = 0;
    int cols = 0;
    real_terminal_size(rows, cols);
    if (rows < kScreenRows || cols < kScreenCols) {
        problem = "quenthar: the terminal must be at least " + std::to_string(kScreenCols) + " x " +
                  std::to_string(kScreenRows) + "; it is " + std::to_string(cols) + " x " +
                  std::to_string(rows) + kPlainHint;
        return nullptr;  // the destructor ends curses mode before the caller prints
    }
    // Curses keeps the terminal's real size: the board is placed inside it, and nothing is
    // drawn beyond the board.
    clear();
    refresh();
    if (!display->create_windows()) {
        problem = "quenthar: cannot create the game's windows";
        return nullptr;
    }
    savetty();
    // Resizes reach curses only while the game waits for a key (see read_key).
    sigset_t resize_signal;
    sigemptyset(&resize_signal);
    sigaddset(&resize_signal, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize_signal, nullptr);
    return display;
}

Display::Display(const Pauses& pauses) : pauses_(pauses) {}

bool Display::start_curses() {
    const EndingSignalsHeld held;  // the handler learns of curses mode as it starts
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) return false;
    curses_mode_started();
    return true;
}

void Display::centre_board() {
    layout_rows_ = LINES;
    layout_cols_ = COLS;
    board_top_ = std::max(0, (LINES - kScreenRows) / 2);
    board_left_ = std::max(0, (COLS - kScreenCols) / 2);
}

bool Display::create_windows() {
    centre_board();
    const int top = board_top_;
    const int left = board_left_;
    main_win = newwin(kPlayRows, kScreenCols, top, left);
    status_win = newwin(kStatusRows, kScreenCols, top + kPlayRows, left);
    manifest_win = newwin(kPlayRows, kScreenCols, top, left);
    ship_win = newwin(kPlayRows, kScreenCols, top, left);
    popup_win = newwin(kPopupRows, popup_cols_, top + kPopupRow, left + kPopupCol);
    notice_win = newwin(1, kScreenCols, 0, 0);
    for (WINDOW* window : {main_win, status_win, manifest_win, ship_win, popup_win, notice_win}) {
        if (window == nullptr) return false;
        keypad(window, TRUE);  // cursor and function keys arrive as one code everywhere
    }
    // Nothing is typed in the status bar: refreshing it need not move the (hidden) cursor there
    // and back at every turn.
    leaveok(status_win, TRUE);
    return true;
}

Display::~Display() {
    sigset_t resize_signal;
    sigemptyset(&resize_signal);
    sigaddset(&resize_signal, SIGWINCH);
    sigprocmask(SIG_UNBLOCK, &resize_signal, nullptr);
    plain_.reset();  // its last line goes out while the windows still exist
    if (plain_sink_ != nullptr) {
        end_plain_curses();
        return;
    }
    if (screen_ == nullptr) return;
    for (WINDOW* window : {notice_win, popup_win, ship_win, manifest_win, status_win, main_win}) {
        if (window != nullptr) delwin(window);
    }
    {
        const EndingSignalsHeld held;  // the handler must not leave curses mode a second time
        endwin();
        curses_mode_ended();
    }
    delscreen(screen_);
}

void Display::pause(int milliseconds) const {
    if (milliseconds > 0) platform::pause(milliseconds);
}

void Display::resize_main(int rows) {
    main_rows_ = rows;
    if (!too_small_) wresize(main_win, rows, kScreenCols);
}

namespace {

// Gives the window its size and puts it at (row, col) of the board. Curses may have cut and
// moved it to fit a smaller terminal: it goes to the corner first, where every size fits.
void place(WINDOW* window, int rows, int cols, int row, int col) {
    mvwin(window, 0, 0);
    wresize(window, rows, cols);
    mvwin(window, row, col);
}

}  // namespace

void Display::restore_layout() {
    centre_board();
    const int top = board_top_;
    const int left = board_left_;
    place(main_win, main_rows_, kScreenCols, top, left);
    for (WINDOW* window : {manifest_win, ship_win}) {
        place(window, kPlayRows, kScreenCols, top, left);
    }
    place(status_win, kStatusRows, kScreenCols, top + kPlayRows, left);
    place(popup_win, kPopupRows, popup_cols_, top + kPopupRow, left + kPopupCol);
    place(notice_win, 1, kScreenCols, 0, 0);
}

WINDOW* Display::place_popup(int cols) {
    popup_cols_ = cols;
    place(popup_win, kPopupRows, cols, board_top_ + kPopupRow, board_left_ + kPopupCol);
    return popup_win;
}

bool Display::handle_resize() {
    if (LINES < kScreenRows || COLS < kScreenCols) {
        layout_rows_ = LINES;
        layout_cols_ = COLS;
        if (!too_small_) unannounced_ = true;  // the player now sees the request alone
        too_small_ = true;
        werase(stdscr);
        wnoutrefresh(stdscr);
        werase(notice_win);
        mvwaddnstr(notice_win, 0, 0, "Please enlarge the terminal to 80 x 25", COLS);
        wnoutrefresh(notice_win);
        doupdate();
        return false;
    }
    // Back from the request the player is on the screen again; a board that has only moved
    // shows the same screen, announced already.
    if (too_small_) unannounced_ = true;
    cursor_unplaced_ = true;
    too_small_ = false;
    restore_layout();
    // The board may have moved: nothing of it is left where it stood before.
    werase(stdscr);
    wnoutrefresh(stdscr);
    clearok(curscr, TRUE);
    for (const Layer& layer : screens) layer.draw();
    doupdate();
    return true;
}

}  // namespace quenthar
