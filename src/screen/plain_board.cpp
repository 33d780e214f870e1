#include "screen/plain_board.h"

#include <climits>
#include <cwchar>
#include <optional>

#include "screen/display.h"

namespace quenthar {

namespace {

// A character of the alternative character set that is no frame (the degree sign after a
// bearing, and the set's few other symbols): its Unicode character and an ASCII stand-in.
struct Symbol {
    wchar_t code;
    const char* stand_in;
};

std::optional<Symbol> acs_symbol(wchar_t code) {
    switch (code) {
        case L'f':
            return Symbol{0xb0, " degrees"};
        case L'g':
            return Symbol{0xb1, "+/-"};
        case L'~':
            return Symbol{0xb7, "*"};
        default:
            return std::nullopt;
    }
}

// The character in the user's encoding; an ASCII stand-in where it has none.
std::string encoded(wchar_t code, const char* stand_in) {
    if (code < 0x80) return std::string(1, static_cast<char>(code));
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    const std::size_t length = std::wcrtomb(bytes, code, &state);
    if (length == static_cast<std::size_t>(-1)) return stand_in;
    return std::string(bytes, length);
}

bool is_box_drawing(wchar_t code) { return code >= 0x2500 && code <= 0x259f; }

PlainCell cell_at(WINDOW* window, int row, int col) {
    cchar_t stored{};
    PlainCell cell;
    if (mvwin_wch(window, row, col, &stored) == ERR) return cell;
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t attributes = 0;
    short pair = 0;
    getcchar(&stored, text, &attributes, &pair, nullptr);
    cell.blink = (attributes & A_BLINK) != 0;
    cell.current = pair == kGreenOnBlack && (attributes & A_BOLD) != 0;
    const wchar_t code = text[0] == 0 ? L' ' : text[0];
    if ((attributes & A_ALTCHARSET) != 0) {
        const std::optional<Symbol> symbol = acs_symbol(code);
        cell.frame = !symbol.has_value();
        if (symbol.has_value()) cell.text = encoded(symbol->code, symbol->stand_in);
        return cell;
    }
    cell.frame = is_box_drawing(code);
    cell.text = encoded(code, "?");
    return cell;
}

}  // namespace

std::vector<PlainCell> read_cells(WINDOW* window, int row, int first_col, int cols) {
    int cursor_row = 0;
    int cursor_col = 0;
    getyx(window, cursor_row, cursor_col);
    std::vector<PlainCell> cells;
    cells.reserve(static_cast<std::size_t>(cols));
    for (int col = first_col; col < first_col + cols; ++col) {
        cells.push_back(cell_at(window, row, col));
    }
    // On curscr the cursor is where curses believes the terminal's cursor is.
    wmove(window, cursor_row, cursor_col);
    return cells;
}

int reverse_video_row(WINDOW* window, int first, int last, int cols) {
    int cursor_row = 0;
    int cursor_col = 0;
    getyx(window, cursor_row, cursor_col);
    int found = -1;
    for (int row = first; row < last; ++row) {
        bool any = false;
        bool all = true;
        for (int col = 0; col < cols && all; ++col) {
            cchar_t stored{};
            if (mvwin_wch(window, row, col, &stored) == ERR) break;
            wchar_t text[CCHARW_MAX + 1] = {};
            attr_t attributes = 0;
            short pair = 0;
            getcchar(&stored, text, &attributes, &pair, nullptr);
            if (text[0] == L' ' || text[0] == 0 || (attributes & A_ALTCHARSET) != 0) continue;
            any = true;
            all = (attributes & A_REVERSE) != 0;
        }
        if (any && all) found = row;
    }
    wmove(window, cursor_row, cursor_col);
    return found;
}

namespace {

// A rule: a row of line drawing with no text, inside the frame.
bool is_rule(const std::vector<PlainCell>& cells) {
    if (cells.size() < 3) return false;
    for (std::size_t x = 1; x + 1 < cells.size(); ++x) {
        if (!cells[x].frame) return false;
    }
    return true;
}

bool has_text(const std::vector<PlainCell>& cells) { return !stretch_starts(cells).empty(); }

// The headings of a table stand on the row above its rule: part them where the columns of the
// rows below begin, so that each heading is a stretch of its own; then part the rows where the
// headings begin (a price of eleven digits stands one blank before the percent).
void part_table_columns(std::vector<std::vector<PlainCell>>& rows) {
    for (std::size_t rule = 1; rule + 1 < rows.size(); ++rule) {
        if (!is_rule(rows[rule]) || !has_text(rows[rule - 1]) || !has_text(rows[rule + 1])) {
            continue;
        }
        std::size_t end = rule + 1;
        while (end < rows.size() && has_text(rows[end])) ++end;
        std::vector<std::size_t> columns;
        for (std::size_t row = rule + 1; row < end; ++row) {
            for (std::size_t start : stretch_starts(rows[row])) columns.push_back(start);
        }
        part_at_columns(rows[rule - 1], columns);
        const std::vector<std::size_t> headings = stretch_starts(rows[rule - 1]);
        for (std::size_t row = rule + 1; row < end; ++row) part_at_columns(rows[row], headings);
    }
}

}  // namespace

std::vector<std::string> read_lines(WINDOW* window, int first_row, int rows, int first_col,
                                    int cols) {
    std::vector<std::vector<PlainCell>> cells;
    for (int row = first_row; row < first_row + rows; ++row) {
        cells.push_back(read_cells(window, row, first_col, cols));
        // A title in the top frame line is highlighted as a title, not as the ship's own.
        if (row == 0) {
            for (PlainCell& cell : cells.back()) cell.current = false;
        }
    }
    part_table_columns(cells);
    std::vector<std::string> lines;
    for (const std::vector<PlainCell>& row : cells) lines.push_back(plain_line(row));
    return lines;
}

}  // namespace quenthar
