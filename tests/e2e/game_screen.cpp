/*
 * Lets tests wait for, check and describe what the game shows in a terminal. The await functions
 * return success once the expected text stands and the program is reading input, so a test can
 * send its next key straight after; the other checks judge the screen as it is when they are
 * called. The board functions work on a 25 by 80 area whose top left corner the caller gives.
 * GeneratedLocale builds a locale in a temporary directory, passes it to a launch through the
 * environment and deletes it at tear-down, so generate comes before in_locale.
 */
#include "game_screen.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quenthar::e2e {

namespace {

std::string describe(const Cell& cell) {
    std::string text = "'" + cell.text + "'";
    if (cell.bold) text += " bold";
    if (cell.reverse) text += " reverse";
    if (cell.blink) text += " blink";
    return text + " " + cell.foreground.describe() + " on " + cell.background.describe();
}

// Compares attributes and colours only: the cell's text and its underline take no part.
bool looks_like(const Cell& cell, const Look& look) {
    return cell.bold == look.bold && cell.reverse == look.reverse && cell.blink == look.blink &&
           cell.foreground == look.foreground && cell.background == look.background;
}

// Borrows the cell form with "*" standing for whatever character is there, so both halves of a
// failure message read alike.
std::string describe(const Look& look) {
    Cell cell;
    cell.text = "*";
    cell.bold = look.bold;
    cell.reverse = look.reverse;
    cell.blink = look.blink;
    cell.foreground = look.foreground;
    cell.background = look.background;
    return describe(cell);
}

// Stricter than looks_like: the text and the underline must match too.
bool same_cell(const Cell& a, const Cell& b) {
    return a.text == b.text && a.bold == b.bold && a.underline == b.underline &&
           a.blink == b.blink && a.reverse == b.reverse && a.foreground == b.foreground &&
           a.background == b.background;
}

constexpr int kBoardRows = 25;
constexpr int kBoardCols = 80;

}  // namespace

// Cells are stored row by row, and board_differences relies on that order to find them again.
BoardShot board_shot(const Terminal& terminal, int top, int left) {
    BoardShot shot;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            shot.cells.push_back(terminal.cell(top + row, left + col));
        }
    }
    // Kept relative to the board's corner, so a shot taken at one place can be compared with a
    // board drawn at another.
    shot.cursor = {terminal.cursor().row - top, terminal.cursor().col - left};
    shot.cursor_visible = terminal.cursor_visible();
    return shot;
}

// An empty result means that the board and its cursor match the shot. Top and left say where the
// board is now, which may differ from where the shot was taken.
std::string board_differences(const Terminal& terminal, const BoardShot& shot, int top, int left) {
    std::string found;
    int listed = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            // Board row 2, column 5 is at index 2 * 80 + 5 = 165.
            const Cell& was = shot.cells[static_cast<std::size_t>(row * kBoardCols + col)];
            const Cell now = terminal.cell(top + row, left + col);
            if (same_cell(was, now)) continue;
            // A few cells tell what went wrong; the dump shows the rest.
            if (listed++ < 5) {
                found += "board (" + std::to_string(row) + ", " + std::to_string(col) +
                         ") expected " + describe(was) + ", found " + describe(now) + "\n";
            }
        }
    }
    const Position cursor{terminal.cursor().row - top, terminal.cursor().col - left};
    // Where a hidden cursor rests does not matter; its position counts only when the shot had it
    // visible.
    if (terminal.cursor_visible() != shot.cursor_visible ||
        (shot.cursor_visible && cursor != shot.cursor)) {
        found += "cursor expected at board (" + std::to_string(shot.cursor.row) + ", " +
                 std::to_string(shot.cursor.col) + ")" + (shot.cursor_visible ? "" : " hidden") +
                 ", found at (" + std::to_string(cursor.row) + ", " + std::to_string(cursor.col) +
                 ")" + (terminal.cursor_visible() ? "" : " hidden") + "\n";
    }
    return found;
}

// Stops at the first mark and returns its description, or an empty string when there is none. On a
// terminal of exactly 80 by 25 with the board at 0, 0 no cell is outside, so the result is always
// empty.
std::string marks_outside_board(const Terminal& terminal, int top, int left) {
    for (int row = 0; row < terminal.rows(); ++row) {
        for (int col = 0; col < terminal.cols(); ++col) {
            const bool on_board =
                row >= top && row < top + kBoardRows && col >= left && col < left + kBoardCols;
            if (on_board) continue;
            const Cell cell = terminal.cell(row, col);
            // Blank as the terminal shows an erased cell: its own background, or black where
            // curses has started colour (pair 0 is white on black).
            const bool dark = cell.background == Colour::terminal_default() ||
                              cell.background == Colour::palette(kBlack);
            // A space in reverse video shows as a filled block, so it counts as a mark even on a
            // dark background.
            if (cell.text == " " && !cell.reverse && dark) continue;
            return "cell (" + std::to_string(row) + ", " + std::to_string(col) +
                   ") outside the board is " + describe(cell) + "\n" + terminal.dump();
        }
    }
    return "";
}

LaunchOptions prepared_game(const std::vector<std::string>& options) {
    std::vector<std::string> argv{QUENTHAR_TEST_DRIVER};
    argv.insert(argv.end(), options.begin(), options.end());
    return LaunchOptions(std::move(argv));
}

testing::AssertionResult shows_text(const Terminal& terminal, int row, int col,
                                    std::string_view text) {
    if (terminal.shows_at(row, col, text)) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "expected \"" << text << "\" at (" << row << ", " << col << ")\n"
           << terminal.dump();
}

// The plain check runs first: the walk over the cells below relies on the text being there.
testing::AssertionResult shows_text(const Terminal& terminal, int row, int col,
                                    std::string_view text, const Look& look) {
    testing::AssertionResult result = shows_text(terminal, row, col, text);
    if (!result) return result;
    std::size_t covered = 0;
    for (int column = col; covered < text.size(); ++column) {
        const Cell cell = terminal.cell(row, column);
        // Counts bytes, not columns: "└" is three bytes of UTF-8 in one cell, so the column moves
        // by one while the covered length grows by three.
        covered += cell.text.size();
        if (!looks_like(cell, look)) {
            return testing::AssertionFailure()
                   << "cell (" << row << ", " << column << ") of \"" << text << "\" is "
                   << describe(cell) << ", expected " << describe(look);
        }
    }
    return testing::AssertionSuccess();
}

// Both ends are included: first 36 and last 78 check 43 cells. Colours and attributes are not
// looked at.
testing::AssertionResult blank(const Terminal& terminal, int row, int first, int last) {
    for (int column = first; column <= last; ++column) {
        if (terminal.cell(row, column).text != " ") {
            return testing::AssertionFailure()
                   << "cell (" << row << ", " << column << ") is not blank\n"
                   << terminal.dump();
        }
    }
    return testing::AssertionSuccess();
}

// Text and reading must hold in the same poll. Text alone could be seen while the program is still
// drawing, before it waits for the key.
testing::AssertionResult await_prompt(Terminal& terminal, int row, int col, std::string_view text,
                                      milliseconds timeout) {
    const bool ready = terminal.wait_until(
        [&] { return terminal.shows_at(row, col, text) && terminal.reading_input(); }, timeout,
        milliseconds{2});
    terminal.catch_up();
    if (ready) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "no \"" << text << "\" at (" << row << ", " << col << ") with the program waiting "
           << "for a key" << (terminal.running() ? "" : " (it has ended)") << "\n"
           << terminal.dump() << "stderr: " << terminal.error_output();
}

testing::AssertionResult await_menu(Terminal& terminal, std::string_view port) {
    const std::string title = "[Welcome to " + std::string(port) + "]";
    // The menu stands whole once its title and last entry are there and whatever was drawn
    // over it (the invalid-command notice on row 3, a pop-up from row 10, column 20) is gone.
    auto drawn = [&] {
        return terminal.shows_at(0, 27, title) && terminal.shows_at(14, 28, "uit") &&
               terminal.text(3, 20, 30) == std::string(30, ' ') &&
               terminal.cell(10, 20).text == " " && terminal.cell(11, 20).text == " ";
    };
    const bool ready = terminal.wait_until([&] { return drawn() && terminal.reading_input(); },
                                           kDefaultTimeout, milliseconds{2});
    terminal.catch_up();
    if (ready) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "no menu of " << port << " waiting for a command"
           << (terminal.running() ? "" : " (the program has ended)") << "\n"
           << terminal.dump() << "stderr: " << terminal.error_output();
}

testing::AssertionResult quit_from_menu(Terminal& terminal) {
    terminal.send("q");
    const std::optional<int> status = terminal.wait_for_exit();
    // An empty status never equals 0, so a program that has not ended falls through to the failure
    // as well.
    if (status == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << (status.has_value() ? "exit status " + std::to_string(*status) : "still running")
           << "\n"
           << terminal.dump() << "stderr: " << terminal.error_output();
}

// Length is in columns; each "─" is three bytes, so rule(3) is a string of 9 bytes.
std::string rule(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += "─";
    return text;
}

void GeneratedLocale::generate(const std::string& source) {
    if (!std::filesystem::exists("/usr/share/i18n/locales/" + source)) {
        // Returns from this function only, with directory_ still empty, so TearDown has nothing to
        // remove.
        GTEST_SKIP() << "the locale sources (Debian package locales) are not installed";
    }
    // The process id keeps test processes running at the same time out of each other's
    // directories.
    directory_ =
        std::filesystem::temp_directory_path() / ("quenthar-locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    name_ = source + ".UTF-8";
    // The output path contains slashes, so localedef writes a directory there rather than adding
    // to the system's locale archive.
    const std::string command = "localedef -i " + source + " -f UTF-8 '" +
                                (directory_ / name_).string() + "' >/dev/null 2>&1";
    // localedef can exit with a nonzero status for mere warnings although it wrote the locale, so
    // the file it should leave decides instead.
    [[maybe_unused]] const int status = std::system(command.c_str());
    ASSERT_TRUE(std::filesystem::exists(directory_ / name_ / "LC_NUMERIC"))
        << "localedef made no locale " << name_;
}

// Takes the options by value, so the caller's own stay as they were. LOCPATH tells glibc where to
// look, and LC_ALL overrides the other locale variables.
LaunchOptions GeneratedLocale::in_locale(LaunchOptions options) const {
    options.environment["LOCPATH"] = directory_.string();
    options.environment["LC_ALL"] = name_;
    return options;
}

void GeneratedLocale::TearDown() {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
}

// Gives the modes as hexadecimal fields joined by colons, the four flag words first and then the
// control characters, so two settings can be compared as text and a difference can be read in the
// failure.
std::string stty_g(const termios& modes) {
    char field[32];
    std::string text;
    for (const tcflag_t flags : {modes.c_iflag, modes.c_oflag, modes.c_cflag, modes.c_lflag}) {
        std::snprintf(field, sizeof field, "%lx:", static_cast<unsigned long>(flags));
        text += field;
    }
    for (const cc_t character : modes.c_cc) {
        std::snprintf(field, sizeof field, "%x:", static_cast<unsigned>(character));
        text += field;
    }
    // Each field was written with a colon after it; the last one has nothing to separate.
    text.pop_back();
    return text;
}

}  // namespace quenthar::e2e
