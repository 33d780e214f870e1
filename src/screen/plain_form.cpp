#include "screen/plain_form.h"

#include <unistd.h>

#include <cerrno>

#include "screen/display.h"
#include "screen/plain_board.h"

namespace quenthar {

namespace {

// Erasing a typed character as a terminal in line mode echoes it: back, blank, back.
constexpr std::string_view kErasedEcho = "\b \b";

// Screens answered by one key, echoed as soon as it is read; at the others the player types a
// line, echoed from the screen as the game takes each key.
bool answered_by_one_key(ScreenName screen) {
    return screen == ScreenName::kBuy || screen == ScreenName::kShipyard;
}

bool is_pop_up(ScreenName screen) {
    return screen == ScreenName::kPopup || screen == ScreenName::kStrike;
}

bool is_printable(int key) { return key >= 0x20 && key < 0x7f; }

std::vector<std::string> board_rows() { return read_lines(curscr, 0, kScreenRows, 0, kScreenCols); }

// The lines of rows [first, last) that have text, each ended.
void add_rows(std::string& out, const std::vector<std::string>& rows, int first, int last,
              int skipped) {
    for (int row = first; row < last; ++row) {
        const std::string& line = rows[static_cast<std::size_t>(row)];
        if (row != skipped && !line.empty()) out += line + "\n";
    }
}

// The row of the prompt the game waits at, said last of all, below the status; -1 for none.
// Where the player types, the cursor stands at it. Elsewhere the cursor rests at the end of the
// board, and the prompt is the continuation prompt in reverse video ("Press any key"; the
// Arrival Report's title in the top frame line is none) or else the screen's last line, its
// question. The menu waits for a command and has no prompt.
int prompt_row_of(ScreenName screen, const std::vector<std::string>& rows, int cursor_row) {
    if (typed_at(screen) && cursor_row < kPlayRows) return cursor_row;
    if (screen == ScreenName::kPortMenu) return -1;
    const int reverse = reverse_video_row(curscr, 1, kPlayRows, kScreenCols);
    if (reverse >= 0) return reverse;
    for (int row = kPlayRows - 1; row > 0; --row) {
        if (!rows[static_cast<std::size_t>(row)].empty()) return row;
    }
    return -1;
}

}  // namespace

PlainForm::PlainForm(Display& display, int output) : display_(display), output_(output) {}

PlainForm::~PlainForm() {
    std::string out;
    end_prompt(out);
    write(out);
}

void PlainForm::shown(ScreenName screen) {
    if (screen == ScreenName::kTooSmall) return;  // the virtual terminal never shrinks
    if (is_pop_up(screen) || screen == ScreenName::kNotice) {
        say_transient(screen);
        return;
    }
    say_screen(screen, false);
}

void PlainForm::say_screen(ScreenName screen, bool in_full) {
    const Prompt before = prompt_;
    std::string out;
    end_prompt(out);
    current_ = screen;
    have_current_ = true;
    const std::vector<std::string> rows = board_rows();
    last_rows_ = rows;
    if (screen == ScreenName::kPortMenu) {
        const std::vector<std::string> menu(rows.begin(), rows.begin() + kPlayRows);
        // Back at a menu that is as it was: its title and the status say where the ship is.
        if (!in_full && menu == menu_rows_) {
            out += "\n" + rows[0] + "\n";
            add_rows(out, rows, kPlayRows, kScreenRows, -1);
            write(out);
            return;
        }
        menu_rows_ = menu;
    }
    int cursor_row = 0;
    int cursor_col = 0;
    getyx(curscr, cursor_row, cursor_col);
    const int prompt_row = prompt_row_of(screen, rows, cursor_row);
    out += "\n";
    add_rows(out, rows, 0, kScreenRows, prompt_row);
    if (prompt_row >= 0 && typed_at(screen)) {
        // Said again while the player types: the typing started where it did.
        const bool again = in_full && before.open && before.typed && before.row == prompt_row;
        prompt_ = Prompt{true, true, prompt_row, again ? before.col : cursor_col, {}};
        prompt_.echoed = typed_text();
        out += plain_line(read_cells(curscr, prompt_row, 0, prompt_.col)) + " " + prompt_.echoed;
    } else if (prompt_row >= 0) {
        out += rows[static_cast<std::size_t>(prompt_row)] + "\n";
    }
    write(out);
}

void PlainForm::say_transient(ScreenName screen) {
    std::string out;
    end_prompt(out);
    if (is_pop_up(screen)) {
        WINDOW* popup = display_.popup_win;
        const std::string line = plain_line(read_cells(popup, 1, 1, getmaxx(popup) - 2));
        if (!line.empty()) out += line + "\n";
    } else {
        // A notice over the screen: the rows it changed, without the rest.
        const std::vector<std::string> rows = board_rows();
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const bool changed = row >= last_rows_.size() || rows[row] != last_rows_[row];
            if (changed && !rows[row].empty()) out += rows[row] + "\n";
        }
    }
    write(out);
}

std::string PlainForm::typed_text() const {
    const std::vector<PlainCell> cells =
        read_cells(curscr, prompt_.row, prompt_.col, kScreenCols - prompt_.col);
    std::string text;
    for (const PlainCell& cell : cells) {
        if (cell.frame) break;
        text += cell.text;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void PlainForm::before_wait() {
    if (!prompt_.open || !prompt_.typed || answered_by_one_key(current_)) return;
    const std::string typed = typed_text();
    if (typed == prompt_.echoed) return;
    std::size_t common = 0;
    while (common < typed.size() && common < prompt_.echoed.size() &&
           typed[common] == prompt_.echoed[common]) {
        ++common;
    }
    std::string out;
    for (std::size_t erased = common; erased < prompt_.echoed.size(); ++erased) out += kErasedEcho;
    out += typed.substr(common);
    prompt_.echoed = typed;
    write(out);
}

bool PlainForm::takes(int key) {
    if (key == kSayAgainKey) {
        if (have_current_) say_screen(current_, true);
        return true;
    }
    if (prompt_.open && prompt_.typed && answered_by_one_key(current_)) {
        std::string out;
        if (is_printable(key)) out += static_cast<char>(key);
        end_prompt(out);
        write(out);
    } else if (prompt_.open && (key == '\n' || key == '\r' || key == KEY_ENTER)) {
        std::string out;
        end_prompt(out);
        write(out);
    }
    return false;
}

void PlainForm::end_prompt(std::string& out) {
    if (!prompt_.open) return;
    out += "\n";
    prompt_.open = false;
}

void PlainForm::write(const std::string& text) const {
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t written = ::write(output_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a terminal that has gone: the next read ends the game
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace quenthar
