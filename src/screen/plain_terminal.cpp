// The plain form's curses session: the game draws on an 80 x 25 terminal of a type every
// terminfo database has, whose output goes to the null device, and reads its keys from the
// player's terminal, which is put in raw mode here (curses sets modes only on the terminal it
// writes to). Nothing curses writes reaches the player; the plain form writes the lines.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>

#include "screen/display.h"
#include "screen/plain_form.h"
#include "screen/signals.h"

namespace quenthar {

namespace {

// Terminal types for the terminal that shows nothing, in the order tried: each has the cursor
// addressing and colours the screens use.
constexpr std::array<const char*, 3> kVirtualTerminals{"xterm", "vt100", "ansi"};

constexpr int kEscapeDelayMs = 25;  // as on the full screen

// The cursor keys a terminal sends when it has not been put in keypad mode (the plain form puts
// it in no mode at all), as the keys the game knows.
struct KeySequence {
    const char* bytes;
    int key;
};
constexpr std::array<KeySequence, 10> kPlainKeys{{
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OA", KEY_UP},
    {"\033OB", KEY_DOWN},
    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},
}};

// Keys as the game reads them: one at a time, unechoed, Ctrl-C and friends as characters. The
// output keeps its processing, so that each line the plain form writes starts at the left.
termios raw_modes(termios modes) {
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR));
    modes.c_iflag |= ICRNL;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | ISIG | IEXTEN));
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

}  // namespace

bool Display::start_plain_curses() {
    // Curses would follow the null device's size on a resize: the board keeps its own.
    signal(SIGWINCH, SIG_IGN);
    plain_sink_ = std::fopen("/dev/null", "w");
    if (plain_sink_ == nullptr) return false;
    for (const char* type : kVirtualTerminals) {
        screen_ = newterm(type, plain_sink_, stdin);
        if (screen_ != nullptr) break;
    }
    if (screen_ == nullptr) return false;
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        const EndingSignalsHeld held;
        plain_saved_modes_ = modes;
        const termios raw = raw_modes(modes);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    }
    resize_term(kScreenRows, kScreenCols);
    typeahead(-1);  // every screen is drawn whole before it is read back
    set_escdelay(kEscapeDelayMs);
    for (const KeySequence& sequence : kPlainKeys) define_key(sequence.bytes, sequence.key);
    raw();
    nodelay(stdscr, TRUE);
    noecho();
    curs_set(0);
    nl();
    plain_ = std::make_unique<PlainForm>(*this, STDOUT_FILENO);
    return true;
}

void Display::end_plain_curses() {
    for (WINDOW* window : {notice_win, popup_win, ship_win, manifest_win, status_win, main_win}) {
        if (window != nullptr) delwin(window);
    }
    if (screen_ != nullptr) {
        endwin();
        delscreen(screen_);
    }
    std::fclose(plain_sink_);
    if (plain_saved_modes_.has_value()) {
        const EndingSignalsHeld held;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &*plain_saved_modes_);
    }
}

}  // namespace quenthar
