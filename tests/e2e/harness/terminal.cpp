/*
 * Starts a program on a pseudo-terminal and draws what it writes on a libvterm emulator, so that a
 * test can ask what a player would see and type back. Bytes read from the terminal gather in
 * pending_, and feed_pending passes them on one escape sequence at a time, trying the caller's
 * condition between the steps. The timed waits rest on pump, which polls the terminal, the stderr
 * pipe and the child's pidfd, then collects the exit status. Whether the child is reading, writing
 * or sleeping is told from the system call /proc shows for it, or from a spell of silence where
 * that cannot be read.
 */
#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace quenthar::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Without a pidfd the waits look for the child's exit this often.
constexpr milliseconds kExitCheckInterval{20};
// How often a wait looks at the system call the child sleeps in.
constexpr milliseconds kSyscallCheckInterval{2};
// Without that system call, this long without output stands for a child that waits.
constexpr milliseconds kQuietInsteadOfSyscall{150};

// Encodes one code point, with the lead byte giving the length and each further byte carrying six
// bits. U+2514, the corner of a frame, becomes E2 94 94: 2 from the top bits, then 0x14 twice
// under 0x80.
std::string utf8(std::uint32_t code) {
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
    return bytes;
}

// The default flag is tested first because libvterm sets it beside the colour's type: a default
// colour would otherwise be taken for a palette or RGB one.
Colour colour_of(const VTermColor& colour, bool foreground) {
    const bool is_default =
        foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
    if (is_default) return Colour::terminal_default();
    if (VTERM_COLOR_IS_INDEXED(&colour)) return Colour::palette(colour.indexed.idx);
    Colour rgb{Colour::Kind::kRgb};
    rgb.red = colour.rgb.red;
    rgb.green = colour.rgb.green;
    rgb.blue = colour.rgb.blue;
    return rgb;
}

// Builds the child's environment in three layers: the test runner's own variables, the fixed
// terminal type and locale, then the test's choices, which win because they come last.
std::vector<std::string> child_environment(const LaunchOptions& options) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = text.substr(0, equals);
        // LINES and COLUMNS would override the terminal's real size in curses, and inherited
        // locale settings would make the results depend on the machine that runs the tests.
        if (name == "LINES" || name == "COLUMNS" || name == "LANG" || name == "LANGUAGE" ||
            name.rfind("LC_", 0) == 0) {
            continue;
        }
        variables[name] = text.substr(equals + 1);
    }
    variables["TERM"] = "xterm-256color";
    variables["LANG"] = "C.UTF-8";
    // A variable without a value is removed, which also lets a test start the program without TERM
    // or LANG.
    for (const auto& [name, value] : options.environment) {
        if (value.has_value()) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers lead into the strings of `texts`, so that vector must stay alive and unchanged
// until execve. The closing null is how execve finds the end of the list.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void set_non_blocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Writes the whole range even though the descriptor does not block: a short write moves on by what
// was taken, and a full queue is waited on with poll before the next try.
void write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd ready{fd, POLLOUT, 0};
                poll(&ready, 1, static_cast<int>(kDefaultTimeout.count()));
                continue;
            }
            return;  // the child has gone; what it would have read does not matter
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

constexpr char kStopOutput = '\x13';   // Ctrl-S
constexpr char kStartOutput = '\x11';  // Ctrl-Q

// Sends Ctrl-S to a terminal whose flow control is on and waits until the terminal takes it
// in: its side for the program then has no room to write.
void stop_before_start(int master_fd, int slave_fd) {
    write_all(master_fd, &kStopOutput, 1);
    const auto deadline = Clock::now() + kDefaultTimeout;
    for (;;) {
        // Asks without waiting whether the program's side could write now; 0 means that it could
        // not, so the stop has taken effect.
        pollfd room{slave_fd, POLLOUT, 0};
        if (poll(&room, 1, 0) == 0) return;
        if (Clock::now() > deadline) throw std::runtime_error("the terminal's output did not stop");
        // With no descriptors to watch, poll is just a sleep of one millisecond.
        poll(nullptr, 0, 1);
    }
}

// The rest of an escape sequence has yet to come: a lone ESC, or a control sequence without
// its final byte.
bool unfinished_escape(std::string_view piece) {
    if (piece == "\x1b") return true;
    if (piece.size() < 2 || piece[0] != '\x1b' || piece[1] != '[') return false;
    // Bytes from 0x40 to 0x7e end a control sequence. "ESC [ 1 2" is still open, while "ESC [ 1 2
    // ; 5 H" is closed by its H.
    return std::none_of(piece.begin() + 2, piece.end(),
                        [](char byte) { return byte >= 0x40 && byte <= 0x7e; });
}

}  // namespace

// Recognises a repeat sequence only at the very start of the piece, and returns its count and its
// length in bytes. For "ESC [ 5 b" followed by text that is a count of 5 and a length of 4.
std::optional<Terminal::Repeat> Terminal::repeat_at_start(std::string_view piece) {
    // CSI Ps b: repeat the character before it Ps times (once without a number).
    if (piece.size() < 3 || piece[0] != '\x1b' || piece[1] != '[') return std::nullopt;
    std::size_t at = 2;
    int count = 0;
    while (at < piece.size() && piece[at] >= '0' && piece[at] <= '9') {
        // The cap keeps a long run of digits from overflowing the int: the largest value before
        // capping is 100,000 * 10 + 9.
        count = std::min(count * 10 + (piece[at] - '0'), 100'000);
        ++at;
    }
    if (at >= piece.size() || piece[at] != 'b') return std::nullopt;
    return Repeat{std::max(count, 1), at + 1};
}

// Words a colour for failure messages with the number beside the name, so that 1 reads "red (1)"
// and 9 reads "bright red (9)".
std::string Colour::describe() const {
    static constexpr const char* kNames[] = {"black", "red",     "green", "yellow",
                                             "blue",  "magenta", "cyan",  "white"};
    switch (kind) {
        case Kind::kDefault:
            return "default";
        case Kind::kPalette:
            if (index >= 0 && index < 8)
                return std::string(kNames[index]) + " (" + std::to_string(index) + ")";
            if (index >= 8 && index < 16)
                return "bright " + std::string(kNames[index - 8]) + " (" + std::to_string(index) +
                       ")";
            return "palette " + std::to_string(index);
        case Kind::kRgb:
            return "rgb(" + std::to_string(red) + "," + std::to_string(green) + "," +
                   std::to_string(blue) + ")";
    }
    return "?";
}

// The emulator's reports that the harness keeps: screen changes, the cursor and the modes
// that tell whether the terminal was left as it was found.
struct EmulatorEvents {
    // `user` is the Terminal handed over with the callbacks. The flag set here and in the next two
    // callbacks makes feed_pending try its condition again.
    static int damage(VTermRect, void* user) {
        static_cast<Terminal*>(user)->screen_changed_ = true;
        return 1;
    }
    static int move_cursor(VTermPos position, VTermPos, int visible, void* user) {
        auto* terminal = static_cast<Terminal*>(user);
        terminal->cursor_ = {position.row, position.col};
        terminal->cursor_visible_ = visible != 0;
        terminal->screen_changed_ = true;
        return 1;
    }
    static int set_property(VTermProp property, VTermValue* value, void* user) {
        auto* terminal = static_cast<Terminal*>(user);
        if (property == VTERM_PROP_ALTSCREEN) terminal->alternate_screen_ = value->boolean != 0;
        if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursor_visible_ = value->boolean != 0;
        terminal->screen_changed_ = true;
        return 1;
    }
    static void answer(const char* bytes, std::size_t length, void* user) {
        // Replies to the program's queries (cursor position and the like) go back as input.
        auto* terminal = static_cast<Terminal*>(user);
        // Once the terminal has closed there is nobody to answer, and after hang_up the descriptor
        // is no longer valid.
        if (terminal->master_open_) write_all(terminal->master_fd_, bytes, length);
    }
};

namespace {

// Without a moverect callback libvterm reports scrolled regions as damage, so scrolling still
// marks the screen as changed.
const VTermScreenCallbacks kScreenCallbacks{
    .damage = EmulatorEvents::damage,
    .moverect = nullptr,
    .movecursor = EmulatorEvents::move_cursor,
    .settermprop = EmulatorEvents::set_property,
    .bell = nullptr,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

// Prepares the strings and pointer lists before the fork, so the child has little to do before
// execve. The emulator is set up after it; whatever the child writes meanwhile waits in the
// terminal.
Terminal::Terminal(const LaunchOptions& options) : rows_(options.rows), cols_(options.cols) {
    if (options.argv.empty()) throw std::invalid_argument("Terminal needs a program to run");
    std::vector<std::string> arguments = options.argv;
    std::vector<std::string> environment = child_environment(options);
    std::vector<char*> argv = pointers_to(arguments);
    std::vector<char*> envp = pointers_to(environment);

    int stderr_pipe[2];
    // With close-on-exec the program keeps no stray copy of the pipe: the copy dup2 makes as its
    // stderr does not inherit the flag. The end of the pipe can then be seen once that stderr is
    // closed.
    if (pipe2(stderr_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    // forkpty(3) spelt out, to read the terminal's modes before the child can change them and
    // to give the child its terminal without making it the controlling one when asked.
    int slave_fd = -1;
    if (openpty(&master_fd_, &slave_fd, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    tcgetattr(slave_fd, &initial_settings_);
    // Must come before the fork, so that already the child's first write to the terminal finds it
    // stopped.
    if (options.output_stopped) stop_before_start(master_fd_, slave_fd);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        close(master_fd_);
        if (options.controlling_terminal) {
            // login_tty starts a new session, makes the terminal its controlling one and puts it
            // on the three standard descriptors.
            if (login_tty(slave_fd) != 0) _exit(127);
        } else {
            // The new session has no controlling terminal, and copying a descriptor that is
            // already open does not give it one.
            setsid();
            for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave_fd, fd);
            // If the terminal itself landed on one of the standard descriptors, closing it would
            // take that descriptor from the program.
            if (slave_fd > STDERR_FILENO) close(slave_fd);
        }
        // Has to follow both branches, since each of them puts stderr on the terminal. Error
        // output thus stays off the emulated screen and is collected apart.
        dup2(stderr_pipe[1], STDERR_FILENO);
        // Takes argv[0] as a path, without searching PATH, and returns only on failure. The
        // message then goes down the stderr pipe, and 127 is the status shells use for a command
        // that cannot be run.
        execve(argv[0], argv.data(), envp.data());
        const char message[] = "exec failed\n";
        [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
        _exit(127);
    }
    // The parent must let go of its copies of the child's ends, or reading would never report that
    // the terminal or the pipe has been closed on the other side.
    close(slave_fd);
    close(stderr_pipe[1]);
    stderr_fd_ = stderr_pipe[0];
    fcntl(master_fd_, F_SETFD, FD_CLOEXEC);  // later children must not hold this terminal
    set_non_blocking(master_fd_);
    set_non_blocking(stderr_fd_);
    // A pidfd becomes readable when the child exits, which lets poll wake for it. Where the kernel
    // has none the result is -1, and pump looks for the exit at short intervals instead.
    exit_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));

    vterm_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, EmulatorEvents::answer, this);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
    // Without this libvterm keeps a single buffer, and a program that leaves the alternate screen
    // would not bring the earlier contents back.
    vterm_screen_enable_altscreen(screen_, 1);
    // Comes after the callbacks are set, so that the state the reset reports reaches this object.
    vterm_screen_reset(screen_, 1);
}

// Kills a child that still runs and waits for it, so that neither a process nor a zombie outlasts
// the test. Descriptors closed earlier were set to -1 and are skipped.
Terminal::~Terminal() {
    if (running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    for (int fd : {master_fd_, stderr_fd_, exit_fd_}) {
        if (fd >= 0) close(fd);
    }
    vterm_free(vterm_);
}

// Reads one cell from the emulator. A position outside the screen gives a blank, so callers may
// run past an edge without checking.
Cell Terminal::cell(int row, int col) const {
    Cell result;  // a blank
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return result;
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &raw);
    if (raw.chars[0] == 0xFFFFFFFFu) {
        result.text.clear();  // the right half of a wide character
    } else if (raw.chars[0] != 0) {
        result.text.clear();
        // A cell holds its character followed by any combining marks, ended by 0 when the array is
        // not full.
        for (std::uint32_t code : raw.chars) {
            if (code == 0) break;
            result.text += utf8(code);
        }
    }
    result.bold = raw.attrs.bold != 0;
    result.underline = raw.attrs.underline != 0;
    result.blink = raw.attrs.blink != 0;
    result.reverse = raw.attrs.reverse != 0;
    result.foreground = colour_of(raw.fg, true);
    result.background = colour_of(raw.bg, false);
    return result;
}

// The width counts columns, not bytes: a wide character gives its text at the left half and
// nothing at the right.
std::string Terminal::text(int row, int col, int width) const {
    std::string result;
    for (int column = col; column < col + width; ++column) result += cell(row, column).text;
    return result;
}

std::string Terminal::row_text(int row) const { return text(row, 0, cols_); }

// Searches row by row from the top, so text that runs on to the next row is not found.
std::optional<Position> Terminal::find(std::string_view wanted) const {
    for (int row = 0; row < rows_; ++row) {
        std::string line;
        std::vector<int> column_of_byte;
        for (int col = 0; col < cols_; ++col) {
            const std::string piece = cell(row, col).text;
            line += piece;
            // Records the column for each byte, because find counts bytes. With a three-byte frame
            // corner before "Sol" the match is at byte 3, and entry 3 gives column 1.
            column_of_byte.insert(column_of_byte.end(), piece.size(), col);
        }
        const std::size_t at = line.find(wanted);
        if (at != std::string::npos) return Position{row, column_of_byte[at]};
    }
    return std::nullopt;
}

// Gathers cells until there are as many bytes as wanted. Text cut off by the right edge comes out
// short and does not match.
bool Terminal::shows_at(int row, int col, std::string_view wanted) const {
    std::string found;
    for (int column = col; column < cols_ && found.size() < wanted.size(); ++column) {
        found += cell(row, column).text;
    }
    return found == wanted;
}

std::string Terminal::dump() const {
    std::string result = "screen " + std::to_string(rows_) + " x " + std::to_string(cols_) + ":\n";
    for (int row = 0; row < rows_; ++row) {
        if (row < 10) result += ' ';
        result += std::to_string(row) + '|' + row_text(row) + "|\n";
    }
    return result;
}

void Terminal::send(std::string_view bytes) {
    if (master_open_) write_all(master_fd_, bytes.data(), bytes.size());
}

void Terminal::stop_output() {
    termios modes{};
    if (!master_open_ || tcgetattr(master_fd_, &modes) != 0) return;
    // Ctrl-S stops output only while IXON is on, and the program may have turned it off. This
    // leaves it on, so that resume_output works too.
    modes.c_iflag |= IXON;
    tcsetattr(master_fd_, TCSANOW, &modes);
    write_all(master_fd_, &kStopOutput, 1);
}

void Terminal::resume_output() {
    // With flow control off this byte would reach the program as a key instead of restarting its
    // output.
    if (master_open_) write_all(master_fd_, &kStartOutput, 1);
}

namespace {

// CSI ? Pm h or l setting several private modes at once, as the cursor-visible sequence of
// xterm ("?12;25h") does: libvterm 0.1.4 sets only the first of them. Returns the modes and
// the sequence's length.
std::optional<std::pair<std::vector<std::string_view>, std::size_t>> private_modes_at_start(
    std::string_view piece) {
    // For "ESC [ ? 12;25h" this returns the modes "12" and "25" and the length 9.
    if (piece.size() < 4 || piece.substr(0, 3) != "\x1b[?") return std::nullopt;
    const std::size_t end = piece.find_first_not_of("0123456789;", 3);
    if (end == std::string_view::npos || (piece[end] != 'h' && piece[end] != 'l')) {
        return std::nullopt;
    }
    std::vector<std::string_view> modes;
    for (std::size_t at = 3; at < end;) {
        const std::size_t next = std::min(piece.find(';', at), end);
        modes.push_back(piece.substr(at, next - at));
        at = next + 1;
    }
    // A single mode needs no splitting, so the piece goes to the emulator as it is.
    if (modes.size() < 2) return std::nullopt;
    return std::pair{modes, end + 1};
}

}  // namespace

// Passes one piece to the emulator, rewriting the two sequences that libvterm handles differently
// from a real terminal. Both are looked for only at the start, which is enough because
// feed_pending cuts before each escape.
void Terminal::write_to_emulator(std::string_view piece) {
    if (const auto modes = private_modes_at_start(piece); modes.has_value()) {
        const char final_byte = piece[modes->second - 1];
        for (std::string_view mode : modes->first) {
            const std::string one = "\x1b[?" + std::string(mode) + final_byte;
            vterm_input_write(vterm_, one.data(), one.size());
        }
        // The text that follows the sequence in the same piece still has to be drawn.
        vterm_input_write(vterm_, piece.data() + modes->second, piece.size() - modes->second);
        return;
    }
    const std::optional<Repeat> repeat = repeat_at_start(piece);
    if (!repeat.has_value()) {
        vterm_input_write(vterm_, piece.data(), piece.size());
        return;
    }
    // libvterm 0.1.4 leaves the cursor waiting to wrap after a repeat that ends short of the
    // right margin, so the next character would land on the next row. A real terminal puts
    // it after the last copy: placing the cursor there again clears the false wrap.
    VTermPos before{};
    // The position has to be taken before the repeat is written, since the column afterwards is
    // what cannot be relied on.
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &before);
    vterm_input_write(vterm_, piece.data(), repeat->length);
    const int after = before.col + repeat->count;
    // From column 10 a repeat of 5 ends at column 15, sent as 16 because the sequence counts from
    // 1. A repeat that fills the row is left alone: there the pending wrap is real.
    if (after < cols_) {
        const std::string place =
            "\x1b[" + std::to_string(before.row + 1) + ";" + std::to_string(after + 1) + "H";
        vterm_input_write(vterm_, place.data(), place.size());
    }
    vterm_input_write(vterm_, piece.data() + repeat->length, piece.size() - repeat->length);
}

bool Terminal::feed_pending(const std::function<bool()>& condition) {
    // Escape sequences are the seams between one drawing step and the next, so the condition
    // is tried before each of them: no state the child showed is skipped over.
    std::size_t start = 0;
    bool satisfied = false;
    while (start < pending_.size() && !satisfied) {
        // Searching from start + 1 steps over the escape that opens this piece and finds the one
        // that opens the next.
        std::size_t end = pending_.find('\x1b', start + 1);
        if (end == std::string::npos) end = pending_.size();
        const std::string_view piece(pending_.data() + start, end - start);
        // An unfinished sequence is held back until its remainder has been read, so that the
        // repairs in write_to_emulator see it whole. After the terminal has closed no more can
        // come, and it is passed on as it stands.
        if (end == pending_.size() && master_open_ && unfinished_escape(piece)) break;
        write_to_emulator(piece);
        start = end;
        // Pieces that change nothing on the screen are not worth a test. The flag is cleared
        // first, so that the next change is noticed again.
        if (condition && screen_changed_) {
            screen_changed_ = false;
            satisfied = condition();
        }
    }
    // When the condition is met the bytes after it stay here undrawn: the screen stands still at
    // the state that matched until the next call.
    pending_.erase(0, start);
    return satisfied;
}

// Empties the terminal without drawing: pending_ is what the emulator has yet to see, while
// output_ keeps the raw bytes for good.
void Terminal::read_terminal() {
    char buffer[4096];
    while (master_open_) {
        const ssize_t got = read(master_fd_, buffer, sizeof buffer);
        if (got > 0) {
            pending_.append(buffer, static_cast<std::size_t>(got));
            output_.append(buffer, static_cast<std::size_t>(got));
            last_output_ = Clock::now();
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return;
        // The descriptor itself stays open, so settings can still read the modes the program left
        // behind.
        master_open_ = false;  // EIO: every process holding the terminal has gone
    }
}

void Terminal::read_stderr() {
    char buffer[4096];
    while (stderr_fd_ >= 0) {
        const ssize_t got = read(stderr_fd_, buffer, sizeof buffer);
        if (got > 0) {
            stderr_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return;
        // At the end of the pipe, or on an error, the descriptor becomes -1, which pump and
        // wait_for_exit take as nothing more to read.
        close(stderr_fd_);
        stderr_fd_ = -1;
    }
}

void Terminal::reap() {
    if (!running()) return;
    int status = 0;
    rusage usage{};
    // wait4 does not block here, and it returns the CPU times together with the status; the
    // child's /proc entry is gone afterwards, so they are kept.
    const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
    if (done != pid_) return;
    // A death by signal is told the shell's way: SIGKILL, number 9, gives 137.
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const auto microseconds_of = [](const timeval& time) {
        return std::chrono::seconds{time.tv_sec} + std::chrono::microseconds{time.tv_usec};
    };
    final_cpu_time_ = microseconds_of(usage.ru_utime) + microseconds_of(usage.ru_stime);
    // A pidfd stays readable after the exit, so leaving it in the list would make each later poll
    // return at once.
    if (exit_fd_ >= 0) {
        close(exit_fd_);
        exit_fd_ = -1;
    }
}

// One round of waiting: draws what is left over, sleeps until something happens or `wait` has
// passed, then reads, reaps and draws again. True means that the condition was met.
bool Terminal::pump(milliseconds wait, const std::function<bool()>& condition) {
    // Leftover bytes may already satisfy the condition, and poll would not wake for them since
    // they have been read.
    if (feed_pending(condition)) return true;
    std::vector<pollfd> watched;
    if (master_open_) watched.push_back({master_fd_, POLLIN, 0});
    if (stderr_fd_ >= 0) watched.push_back({stderr_fd_, POLLIN, 0});
    if (exit_fd_ >= 0) watched.push_back({exit_fd_, POLLIN, 0});
    if (running() && exit_fd_ < 0) wait = std::min(wait, kExitCheckInterval);
    if (watched.empty()) return condition && condition();
    const int ready = poll(watched.data(), watched.size(), static_cast<int>(wait.count()));
    if (ready > 0) {
        read_terminal();
        read_stderr();
    }
    reap();
    return feed_pending(condition);
}

// Tries the condition on the present state first, then after each round of pump. `recheck` limits
// the sleep for conditions that can come true without any output.
bool Terminal::wait_until(const std::function<bool()>& condition, milliseconds timeout,
                          milliseconds recheck) {
    const auto deadline = Clock::now() + timeout;
    if (condition()) return true;
    for (;;) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        left = std::max(left, milliseconds{0});
        if (recheck.count() > 0) left = std::min(left, recheck);
        // The second test is for conditions that do not depend on the screen, such as the child's
        // system call: feed_pending skips its test when nothing was drawn.
        if (pump(left, condition) || condition()) return true;
        // Tested after the pump, so even a timeout of zero takes in what has already arrived.
        if (Clock::now() >= deadline) return false;
        // With the terminal closed, nothing left to draw and the child gone, waiting longer could
        // not change the answer.
        if (!master_open_ && pending_.empty() && !running()) return false;
    }
}

bool Terminal::wait_for_reading_input(milliseconds timeout) {
    // The child falling asleep in a system call makes no descriptor ready, so this wait and the
    // two after it have to look again at short intervals.
    return wait_until([this] { return reading_input(); }, timeout, kSyscallCheckInterval);
}

bool Terminal::wait_for_writing_output(milliseconds timeout) {
    return wait_until([this] { return writing_output(); }, timeout, kSyscallCheckInterval);
}

bool Terminal::wait_for_pausing(milliseconds timeout) {
    return wait_until([this] { return pausing(); }, timeout, kSyscallCheckInterval);
}

std::optional<std::vector<long long>> Terminal::blocking_call() const {
    // The number and arguments of the system call the child sleeps in, or nothing while it
    // runs. Reading this needs only the rights a parent has over its child.
    if (!running()) return std::nullopt;
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid_) + "/syscall").c_str(), "r");
    char line[512] = {};
    const bool got = file != nullptr && std::fgets(line, sizeof line, file) != nullptr;
    if (file != nullptr) std::fclose(file);
    if (!got) {
        syscall_known_ = !running();  // a child that has just gone leaves no file behind
        return std::nullopt;
    }
    // The kernel writes "running" in place of numbers while the child is not blocked.
    if (std::strncmp(line, "running", 7) == 0) return std::nullopt;
    std::vector<long long> numbers;
    char* position = line;
    for (;;) {
        char* end = nullptr;
        // Base 0 takes both forms in the line: the call's number in decimal and its arguments in
        // hexadecimal with 0x. The loop ends where no further number can be read.
        const long long number = std::strtoll(position, &end, 0);
        if (end == position) break;
        numbers.push_back(number);
        position = end;
    }
    // A first number of -1 means that the child is blocked outside a system call.
    if (numbers.empty() || numbers[0] < 0) return std::nullopt;
    return numbers;
}

bool Terminal::quiet_for_a_while() const {
    return running() && Clock::now() - last_output_ >= kQuietInsteadOfSyscall;
}

bool Terminal::reading_input() const {
    // Has to come before the test of syscall_known_, which this call may change. The same order
    // holds in pausing and writing_output.
    const auto call = blocking_call();
    if (!syscall_known_) return quiet_for_a_while();
    if (!call.has_value()) return false;
    const long long number = (*call)[0];
    // Only a read from standard input counts; one from a file or a pipe on another descriptor does
    // not mean that the program waits for a key.
    if (number == SYS_read) return call->size() > 1 && (*call)[1] == STDIN_FILENO;
    // A wait for input with a time limit (as for the rest of an escape sequence).
    return number == SYS_poll || number == SYS_ppoll || number == SYS_select ||
           number == SYS_pselect6;
}

bool Terminal::pausing() const {
    const auto call = blocking_call();
    if (!syscall_known_) return quiet_for_a_while();
    return call.has_value() && ((*call)[0] == SYS_nanosleep || (*call)[0] == SYS_clock_nanosleep);
}

bool Terminal::stopped() const {
    if (!running()) return false;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command's name in parentheses, which may itself hold any byte.
    const std::size_t name_end = line.rfind(')');
    // In "1234 (game) T 1" the state stands two bytes after the last parenthesis, and T means
    // stopped by a signal.
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'T';
}

bool Terminal::writing_output() const {
    const auto call = blocking_call();
    if (!syscall_known_) return quiet_for_a_while();
    // A write counts only when it goes to standard output, which blocks when the terminal takes no
    // more, as after stop_output.
    if (!call.has_value() || call->size() < 2 || (*call)[1] != STDOUT_FILENO) return false;
    return (*call)[0] == SYS_write || (*call)[0] == SYS_writev;
}

bool Terminal::wait_for_text(std::string_view wanted, milliseconds timeout) {
    return wait_until([&] { return shows(wanted); }, timeout);
}

bool Terminal::wait_for_text_at(int row, int col, std::string_view wanted, milliseconds timeout) {
    return wait_until([&] { return shows_at(row, col, wanted); }, timeout);
}

bool Terminal::wait_for_text_gone(std::string_view wanted, milliseconds timeout) {
    // Text that is not on the screen at the time of the call satisfies this at once.
    return wait_until([&] { return !shows(wanted); }, timeout);
}

// Draws what has already arrived without waiting for more; an escape sequence cut off at the end
// stays pending while the terminal is open.
void Terminal::catch_up() {
    read_terminal();
    read_stderr();
    feed_pending(nullptr);
}

bool Terminal::wait_for_quiet(milliseconds quiet, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    feed_pending(nullptr);
    // The quiet time counts from this call, not from the child's last output, so an idle terminal
    // is still watched for the full length.
    auto last_output = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        if (now - last_output >= quiet) return true;
        if (now >= deadline) return false;
        if (!master_open_) return true;  // nothing more can come
        const auto until_quiet =
            std::chrono::duration_cast<milliseconds>(last_output + quiet - now);
        const auto until_deadline = std::chrono::duration_cast<milliseconds>(deadline - now);
        const std::size_t before = output_.size();
        // The least wait of 1 ms matters because the remaining time is cut to whole milliseconds:
        // a remainder of 0 would make the loop spin.
        pump(std::max(std::min(until_quiet, until_deadline), milliseconds{1}), nullptr);
        if (output_.size() != before) last_output = Clock::now();
    }
}

std::optional<int> Terminal::wait_for_exit(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // The exit counts once the child has gone and everything it wrote has been read.
    while (running() || master_open_ || stderr_fd_ >= 0) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        // At the deadline the loop gives up, and the result is empty if the child's exit has not
        // been collected.
        if (left.count() <= 0) break;
        pump(left, nullptr);
    }
    feed_pending(nullptr);
    return exit_status_;
}

void Terminal::hang_up() {
    if (master_fd_ < 0) return;
    // Closing the master side hangs up the terminal: the kernel sends SIGHUP to the session's
    // leader if this is its controlling terminal.
    close(master_fd_);
    master_fd_ = -1;
    master_open_ = false;
}

void Terminal::send_signal(int signal_number) {
    // Once the child has been reaped its number may belong to another process, so no signal is
    // sent then.
    if (running()) kill(pid_, signal_number);
}

std::optional<termios> Terminal::settings() const {
    // On Linux the master side answers with the modes of the side the program holds.
    termios modes{};
    if (master_fd_ < 0 || tcgetattr(master_fd_, &modes) != 0) return std::nullopt;
    return modes;
}

std::chrono::microseconds Terminal::cpu_time() const {
    // After the exit has been collected the kept total is the answer, as /proc no longer knows the
    // child.
    if (final_cpu_time_.has_value()) return *final_cpu_time_;
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(file, line);
    // Fields 14 and 15, utime and stime, counted after the ")" that closes the name (field 2).
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) throw std::runtime_error("cannot read the child's CPU time");
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    // Skips fields 3 to 13, so that the next two numbers read are the user and system ticks.
    for (int number = 3; number < 14; ++number) fields >> field;
    long long user_ticks = 0;
    long long system_ticks = 0;
    fields >> user_ticks >> system_ticks;
    const long long ticks_per_second = sysconf(_SC_CLK_TCK);
    // Multiplying before dividing keeps the fraction of a second: 7 ticks at 100 a second give
    // 70,000 microseconds.
    return std::chrono::microseconds{(user_ticks + system_ticks) * 1'000'000 / ticks_per_second};
}

void Terminal::resize(int rows, int cols) {
    feed_pending(nullptr);  // what was drawn for the old size lands on the old size
    rows_ = rows;
    cols_ = cols;
    // The emulator takes the new size before the program is told, so that the redraw which follows
    // is not drawn on the old one.
    vterm_set_size(vterm_, rows_, cols_);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(cols_);
    if (master_open_) ioctl(master_fd_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
}

std::vector<std::string> Terminal::error_lines() const { return lines_of(stderr_); }

// Splits at newlines and keeps empty lines between them: "a\n\nb" gives three lines. A newline at
// the very end adds no further line, and empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace quenthar::e2e
