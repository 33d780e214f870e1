// A program running in a pseudo-terminal, read back through a terminal emulator as a player
// would see it: the text of each cell, its attributes and colours, and the cursor.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace quenthar::e2e {

using std::chrono::milliseconds;

// Long enough for a loaded machine running the sanitizer build; a passing test never waits
// this long.
inline constexpr milliseconds kDefaultTimeout{10'000};

// The eight basic colours in the terminal's palette order; 8 to 15 are their bright forms.
enum PaletteColour : int {
    kBlack = 0,
    kRed = 1,
    kGreen = 2,
    kYellow = 3,
    kBlue = 4,
    kMagenta = 5,
    kCyan = 6,
    kWhite = 7,
};

// A cell's foreground or background: the terminal's default, a palette entry or a direct RGB.
struct Colour {
    enum class Kind { kDefault, kPalette, kRgb };
    Kind kind = Kind::kDefault;
    int index = -1;  // palette entry when kind is kPalette
    std::uint8_t red = 0, green = 0, blue = 0;

    static Colour terminal_default() { return {}; }
    static Colour palette(int palette_index) { return {Kind::kPalette, palette_index}; }
    bool operator==(const Colour&) const = default;
    std::string describe() const;  // "blue (4)", "default", "rgb(1,2,3)"
};

// One character cell as the emulator holds it. Colours are those the program asked for;
// with `reverse` the player sees them swapped.
struct Cell {
    std::string text = " ";  // UTF-8, a blank for an empty cell
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    Colour foreground;
    Colour background;
};

struct Position {
    int row = 0;
    int col = 0;
    bool operator==(const Position&) const = default;
};

// For test failure messages.
inline void PrintTo(const Colour& colour, std::ostream* out) { *out << colour.describe(); }
inline void PrintTo(const Position& position, std::ostream* out) {
    *out << "(" << position.row << ", " << position.col << ")";
}

// Escape sequences of the keys a player presses, as an xterm sends them in the cursor-key
// mode curses switches on.
namespace keys {
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kUp = "\x1bOA";
inline constexpr std::string_view kDown = "\x1bOB";
inline constexpr std::string_view kRight = "\x1bOC";
inline constexpr std::string_view kLeft = "\x1bOD";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kF10 = "\x1b[21~";
}  // namespace keys

struct LaunchOptions {
    explicit LaunchOptions(std::vector<std::string> program) : argv(std::move(program)) {}

    std::vector<std::string> argv;  // argv[0] is the program's path
    int rows = 25;
    int cols = 80;
    // Changes to the test's own environment: a value sets the variable, nullopt removes it.
    // Before these apply, TERM is xterm-256color, LANG is C.UTF-8, and LC_*, LINES and COLUMNS
    // are removed, so that the test's surroundings do not leak into the screen.
    std::map<std::string, std::optional<std::string>> environment;
    // When false the program gets the terminal as its input and output but not as its
    // controlling terminal (as under setsid(1)): a hangup then sends it no SIGHUP, and it
    // learns that the terminal has gone only from its reads.
    bool controlling_terminal = true;
    // The terminal's output is stopped before the program starts, as when the player has
    // pressed Ctrl-S: its first write waits until resume_output().
    bool output_stopped = false;
};

// The child runs from construction until it exits or the Terminal is destroyed (which kills
// it). Only the waits feed the child's output to the emulator, and a wait whose condition
// holds stops feeding right there: the screen then stays as it was at that moment (a notice
// shown for an instant included) until the next wait. wait_for_quiet brings it up to date.
class Terminal {
public:
    explicit Terminal(const LaunchOptions& options);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // --- What the screen shows ---
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    Cell cell(int row, int col) const;
    // The text of `width` cells from (row, col); empty cells read as blanks.
    std::string text(int row, int col, int width) const;
    std::string row_text(int row) const;
    // Where `text` first stands on the screen, scanning rows top to bottom.
    std::optional<Position> find(std::string_view text) const;
    bool shows(std::string_view text) const { return find(text).has_value(); }
    bool shows_at(int row, int col, std::string_view text) const;
    // The whole screen with row numbers, for failure messages.
    std::string dump() const;
    Position cursor() const { return cursor_; }
    bool cursor_visible() const { return cursor_visible_; }
    bool alternate_screen() const { return alternate_screen_; }

    // --- Input ---
    void send(std::string_view bytes);

    // --- The terminal and the process from outside ---
    // Closes the terminal's master side, as a terminal window closing or an SSH connection
    // dropping: the child's terminal is hung up. Nothing is sent or read after this.
    void hang_up();
    void send_signal(int signal_number);
    // Stops the program's output as Ctrl-S does (switching that flow control on, which the
    // program may have switched off): its writes wait until resume_output() sends Ctrl-Q.
    void stop_output();
    void resume_output();
    // The terminal's modes (what `stty -g` shows from inside), as the program found them
    // before it started, and now; nullopt once hung up.
    const termios& initial_settings() const { return initial_settings_; }
    std::optional<termios> settings() const;
    // User plus system CPU time the child has used so far: from /proc/PID/stat while it has
    // not been reaped (in clock ticks, rounded down), then its exact total from wait4.
    std::chrono::microseconds cpu_time() const;

    // --- What the child is doing, from the system call it sleeps in (/proc/PID/syscall) ---
    // Blocked reading its terminal: a key sent now reaches the read it waits in, and nothing
    // the program does before (such as discarding typed-ahead keys) can drop it.
    bool reading_input() const;
    // Asleep in a timed pause (a pop-up or a notice).
    bool pausing() const;
    // Blocked writing to its terminal, which takes nothing (its output is stopped).
    bool writing_output() const;
    // Stopped by a signal (SIGSTOP and the like), from /proc/PID/stat; SIGCONT goes on.
    bool stopped() const;
    // Where the system doesn't tell (no /proc/PID/syscall, or not for us), both of the above
    // fall back to the child having written nothing for a while: good for a screen waiting
    // for a key or a long pause, but no longer exact.

    // --- Waiting; each returns false (or nullopt) once `timeout` has passed ---
    // The condition is tried after every escape sequence the child writes, so a screen that is
    // shown only briefly is still seen; with `recheck` it is also tried that often while the
    // child writes nothing (for conditions that are not about the screen).
    bool wait_until(const std::function<bool()>& condition, milliseconds timeout = kDefaultTimeout,
                    milliseconds recheck = milliseconds{0});
    bool wait_for_reading_input(milliseconds timeout = kDefaultTimeout);
    bool wait_for_pausing(milliseconds timeout = kDefaultTimeout);
    bool wait_for_writing_output(milliseconds timeout = kDefaultTimeout);
    bool wait_for_text(std::string_view text, milliseconds timeout = kDefaultTimeout);
    bool wait_for_text_at(int row, int col, std::string_view text,
                          milliseconds timeout = kDefaultTimeout);
    bool wait_for_text_gone(std::string_view text, milliseconds timeout = kDefaultTimeout);
    // Feeds the emulator everything the child has written so far, without waiting.
    void catch_up();
    // True once the child has written nothing for `quiet`.
    bool wait_for_quiet(milliseconds quiet, milliseconds timeout = kDefaultTimeout);
    // The exit code, or 128 + the signal number for a child killed by a signal.
    std::optional<int> wait_for_exit(milliseconds timeout = kDefaultTimeout);
    bool running() const { return !exit_status_.has_value(); }

    // Resizes the pseudo-terminal (the child gets SIGWINCH) and the emulator.
    void resize(int rows, int cols);

    // --- What else the child wrote ---
    const std::string& error_output() const { return stderr_; }  // all of fd 2 so far
    std::vector<std::string> error_lines() const;
    const std::string& output() const { return output_; }  // every byte written to the terminal
    std::size_t bytes_received() const { return output_.size(); }

private:
    // Feeds the emulator from what the child wrote, first what is already held back, then
    // what is ready within `wait`. With a condition, feeding stops as soon as it holds and the
    // rest is held back for the next wait. Returns whether the condition held.
    bool pump(milliseconds wait, const std::function<bool()>& condition);
    bool feed_pending(const std::function<bool()>& condition);
    struct Repeat {
        int count;
        std::size_t length;  // of the escape sequence
    };
    static std::optional<Repeat> repeat_at_start(std::string_view piece);
    void write_to_emulator(std::string_view piece);
    void read_terminal();
    void read_stderr();
    void reap();
    std::optional<std::vector<long long>> blocking_call() const;
    bool quiet_for_a_while() const;

    friend struct EmulatorEvents;

    int rows_;
    int cols_;
    pid_t pid_ = -1;
    int master_fd_ = -1;
    int stderr_fd_ = -1;
    int exit_fd_ = -1;  // a pidfd that becomes readable when the child exits
    bool master_open_ = true;
    std::optional<int> exit_status_;
    std::optional<std::chrono::microseconds> final_cpu_time_;  // from wait4, once reaped
    termios initial_settings_{};
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
    Position cursor_;
    bool cursor_visible_ = true;
    bool alternate_screen_ = false;
    bool screen_changed_ = true;
    mutable bool syscall_known_ = true;  // cleared when /proc/PID/syscall can't be read
    std::chrono::steady_clock::time_point last_output_ = std::chrono::steady_clock::now();
    std::string pending_;  // read from the child, not yet fed to the emulator
    std::string output_;
    std::string stderr_;
};

// The lines of `text`, each without its newline; a last line without one counts too.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace quenthar::e2e
