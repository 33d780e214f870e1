// The plain form's curses session: the game draws on an 80 x 25 terminal of a type every
// terminfo database has, whose output goes to the null device, and reads its keys from the
// player's terminal, which is put in raw mode and flushed here (curses sets modes on, and
// flushes, only the terminal it writes to). Nothing curses writes reaches the player; the plain
// form writes the lines.
#include <fcntl.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "screen/display.h"
#include "screen/plain_form.h"
#include "screen/signals.h"

namespace quenthar {

#ifdef __EMSCRIPTEN__
// The page has its own reader (web/src/reader.js) and no command line to ask for plain text.
bool Display::start_plain_curses() { return false; }
void Display::end_plain_curses() {}
void Display::drop_plain_typed_ahead() {}
#else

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
constexpr std::array<KeySequence, 6> kNormalModeKeys{{
    {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},
    {"\033[C", KEY_RIGHT},
    {"\033[D", KEY_LEFT},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
}};

// The keys of a terminal's description that arrive as one key code on the full screen.
struct KeyCapability {
    const char* name;
    int key;
};
constexpr std::array<KeyCapability, 22> kKeyCapabilities{{
    {"kcuu1", KEY_UP},   {"kcud1", KEY_DOWN}, {"kcuf1", KEY_RIGHT}, {"kcub1", KEY_LEFT},
    {"khome", KEY_HOME}, {"kend", KEY_END},   {"kich1", KEY_IC},    {"kdch1", KEY_DC},
    {"kpp", KEY_PPAGE},  {"knp", KEY_NPAGE},  {"kf1", KEY_F(1)},    {"kf2", KEY_F(2)},
    {"kf3", KEY_F(3)},   {"kf4", KEY_F(4)},   {"kf5", KEY_F(5)},    {"kf6", KEY_F(6)},
    {"kf7", KEY_F(7)},   {"kf8", KEY_F(8)},   {"kf9", KEY_F(9)},    {"kf10", KEY_F(10)},
    {"kf11", KEY_F(11)}, {"kf12", KEY_F(12)},
}};

// What the player's own terminal sends for those keys, from its description when TERM names
// one: the cursor and function keys then arrive as one key each, as on the full screen.
std::vector<std::pair<std::string, int> > own_terminal_keys() {
    std::vector<std::pair<std::string, int> > keys;
    const char* term = std::getenv("TERM");
    int status = 0;
    if (term == nullptr || term[0] == '\0' || setupterm(nullptr, STDIN_FILENO, &status) != OK) {
        return keys;
    }
    for (const KeyCapability& capability : kKeyCapabilities) {
        const char* bytes = tigetstr(const_cast<char*>(capability.name));
        // A sequence of several bytes only: a single byte is a key of its own on the full screen.
        if (bytes == nullptr || bytes == reinterpret_cast<char*>(-1) || std::strlen(bytes) < 2) {
            continue;
        }
        keys.emplace_back(bytes, capability.key);
    }
    del_curterm(cur_term);
    return keys;
}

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
    const std::vector<std::pair<std::string, int> > own_keys = own_terminal_keys();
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
    for (const KeySequence& sequence : kNormalModeKeys) define_key(sequence.bytes, sequence.key);
    for (const auto& [bytes, key] : own_keys) define_key(bytes.c_str(), key);
    raw();
    nodelay(stdscr, TRUE);
    noecho();
    curs_set(0);
    nl();
    plain_ = std::make_unique<PlainForm>(*this, STDOUT_FILENO);
    return true;
}

void Display::drop_plain_typed_ahead() {
    if (plain_ != nullptr) tcflush(STDIN_FILENO, TCIFLUSH);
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
#endif

}  // namespace quenthar
