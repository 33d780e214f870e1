/*
 * Writes a terminal's cells into one string stream as SVG elements, row by row. Each row is cut
 * into runs of neighbouring cells that look the same once their colours are resolved. A run gives
 * at most one background rectangle, then its text, then one path for its frame strokes; SVG paints
 * in document order, so the rectangle has to come first. Nothing carries over from one run to the
 * next, and the terminal is only read.
 */
#include "screen_svg.h"

#include <array>
#include <sstream>
#include <string_view>
#include <vector>

namespace quenthar::e2e {

namespace {

// Column times width and row times height give a cell's top left corner, so a screen of 80 x 25
// cells measures 720 x 450.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
constexpr int kBaseline = 14;  // from the top of a cell
constexpr int kFontSize = 15;

// xterm's default palette: the eight colours, then their bright forms.
constexpr std::array<std::string_view, 16> kPalette{
    "#000000", "#cd0000", "#00cd00", "#cdcd00", "#0000ee", "#cd00cd", "#00cdcd", "#e5e5e5",
    "#7f7f7f", "#ff0000", "#00ff00", "#ffff00", "#5c5cff", "#ff00ff", "#00ffff", "#ffffff"};
constexpr std::string_view kDefaultForeground = "#e5e5e5";
constexpr std::string_view kDefaultBackground = "#000000";

// The fallback stands in for the default colour and for palette indexes outside 0 to 15, which the
// table does not cover.
std::string hex_colour(const Colour& colour, std::string_view fallback) {
    switch (colour.kind) {
        case Colour::Kind::kDefault:
            return std::string(fallback);
        case Colour::Kind::kPalette:
            if (colour.index >= 0 && colour.index < 16)
                return std::string(kPalette[static_cast<std::size_t>(colour.index)]);
            return std::string(fallback);
        case Colour::Kind::kRgb: {
            // Room for "#", six hex digits and the terminating null: 205, 0, 0 becomes "#cd0000".
            char text[8];
            std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green,
                          colour.blue);
            return text;
        }
    }
    return std::string(fallback);
}

// The colours a player sees in a cell: bold brightens the eight basic colours, as most
// terminals do, and reverse video swaps foreground and background.
struct Shown {
    std::string foreground;
    std::string background;
    bool bold = false;
    // Compares resolved colours, not cell attributes: palette black and the default background are
    // both "#000000", so such cells can share a run.
    bool operator==(const Shown&) const = default;
};

Shown shown(const Cell& cell) {
    Colour foreground = cell.foreground;
    // Bold red, index 1, becomes index 9, "#ff0000"; indexes 8 to 15 are bright already and stay
    // as they are.
    if (cell.bold && foreground.kind == Colour::Kind::kPalette && foreground.index < 8)
        foreground.index += 8;
    Shown look{hex_colour(foreground, cell.bold ? "#ffffff" : kDefaultForeground),
               hex_colour(cell.background, kDefaultBackground), cell.bold};
    // Swapped only after the defaults are resolved, so a reversed cell with default colours gets a
    // "#e5e5e5" background, which draw_row then paints.
    if (cell.reverse) std::swap(look.foreground, look.background);
    return look;
}

// Box-drawing characters become strokes from the cell's centre to the edges named here
// (left, right, up, down), so that frames join the way they do on a terminal.
struct Strokes {
    std::string_view text;
    bool left, right, up, down;
};
constexpr std::array<Strokes, 11> kBoxDrawing{{
    {"─", true, true, false, false},
    {"│", false, false, true, true},
    {"┌", false, true, false, true},
    {"┐", true, false, false, true},
    {"└", false, true, true, false},
    {"┘", true, false, true, false},
    {"├", false, true, true, true},
    {"┤", true, false, true, true},
    {"┬", true, true, false, true},
    {"┴", true, true, true, false},
    {"┼", true, true, true, true},
}};

// Null means that the cell is to be drawn as ordinary text.
const Strokes* box_drawing(std::string_view text) {
    for (const Strokes& strokes : kBoxDrawing) {
        if (strokes.text == text) return &strokes;
    }
    return nullptr;
}

// The quote is escaped too because the title also goes into a double-quoted attribute.
void append_escaped(std::string& out, std::string_view text) {
    for (char byte : text) {
        switch (byte) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += byte;
        }
    }
}

// The strokes of one run of cells as one path, with touching horizontal lines joined.
class StrokePath {
public:
    void add(const Strokes& strokes, int row, int col) {
        const int x = col * kCellWidth;
        const int y = row * kCellHeight;
        const double middle_x = x + kCellWidth / 2.0;
        const double middle_y = y + kCellHeight / 2.0;
        // Left comes before right so that the two halves meet at the centre and horizontal() joins
        // them. Two "─" at columns 2 and 3 of row 0 give the single line M18 9H36.
        if (strokes.left) horizontal(x, middle_x, middle_y);
        if (strokes.right) horizontal(middle_x, x + kCellWidth, middle_y);
        if (strokes.up) vertical(middle_x, y, middle_y);
        if (strokes.down) vertical(middle_x, middle_y, y + kCellHeight);
    }
    void write(std::ostringstream& out, const std::string& colour) {
        // The last horizontal line is still pending here and would be missing from the path
        // without this.
        end_line();
        if (!path_.str().empty())
            out << "<path d=\"" << path_.str() << "\" stroke=\"" << colour << "\"/>\n";
    }

private:
    void horizontal(double from, double to, double y) {
        // Exact comparison works because all coordinates are whole or half numbers, which a double
        // holds exactly. A gap or another height ends the pending line and starts a new one.
        if (!(open_ && line_y_ == y && line_end_ == from)) {
            end_line();
            open_ = true;
            line_start_ = from;
            line_y_ = y;
        }
        line_end_ = to;
    }
    void vertical(double x, double from, double to) {
        // Written at once, even while a horizontal line is pending: each piece starts with its own
        // M, so their order does not matter.
        path_ << "M" << x << " " << from << "V" << to;
    }
    void end_line() {
        if (open_) path_ << "M" << line_start_ << " " << line_y_ << "H" << line_end_;
        open_ = false;
    }

    std::ostringstream path_;
    bool open_ = false;
    double line_start_ = 0;
    double line_end_ = 0;
    double line_y_ = 0;
};

// One row: backgrounds as runs of rectangles, text as runs of one look, frames as strokes.
void draw_row(std::ostringstream& out, const Terminal& terminal, int row) {
    int col = 0;
    while (col < terminal.cols()) {
        const Shown look = shown(terminal.cell(row, col));
        int end = col + 1;
        while (end < terminal.cols() && shown(terminal.cell(row, end)) == look) ++end;
        if (look.background != kDefaultBackground) {
            out << "<rect x=\"" << col * kCellWidth << "\" y=\"" << row * kCellHeight
                << "\" width=\"" << (end - col) * kCellWidth << "\" height=\"" << kCellHeight
                << "\" fill=\"" << look.background << "\"/>\n";
        }
        // One path per run, since a path has a single stroke colour.
        StrokePath strokes_path;
        std::vector<std::string> cells;  // the text of each cell since text_start
        int text_start = col;
        auto flush_text = [&] {
            // Blanks around the text are background only.
            std::size_t first = 0;
            std::size_t last = cells.size();
            while (first < last && cells[first] == " ") ++first;
            while (last > first && cells[last - 1] == " ") --last;
            if (first < last) {
                std::string escaped;
                for (std::size_t at = first; at < last; ++at) append_escaped(escaped, cells[at]);
                // The text is pinned to its cells, whatever width the font gives it. With
                // text_start 4 and the cells " ", "A", "B", " ", first is 1 and last is 3, so x is
                // 45 and textLength 18.
                out << "<text x=\"" << (text_start + static_cast<int>(first)) * kCellWidth
                    << "\" y=\"" << row * kCellHeight + kBaseline << "\" textLength=\""
                    << static_cast<int>(last - first) * kCellWidth << "\" fill=\""
                    << look.foreground << "\" lengthAdjust=\"spacingAndGlyphs\""
                    << (look.bold ? " font-weight=\"bold\"" : "") << ">" << escaped << "</text>\n";
            }
            cells.clear();
        };
        for (int at = col; at < end; ++at) {
            const std::string cell_text = terminal.cell(row, at).text;
            if (const Strokes* strokes = box_drawing(cell_text)) {
                // Text before a frame character ends here, and the next text starts one column
                // after it.
                flush_text();
                strokes_path.add(*strokes, row, at);
                text_start = at + 1;
            } else {
                // Each cell adds exactly one entry, an empty one a blank, because flush_text
                // derives columns from positions in the list.
                cells.push_back(cell_text.empty() ? std::string(" ") : cell_text);
            }
        }
        flush_text();
        strokes_path.write(out, look.foreground);
        col = end;
    }
}

}  // namespace

std::string screen_svg(const Terminal& terminal, const std::string& title) {
    const int width = terminal.cols() * kCellWidth;
    const int height = terminal.rows() * kCellHeight;
    std::ostringstream out;
    std::string escaped_title;
    append_escaped(escaped_title, title);
    // The group's fill of none keeps frame paths from being filled as shapes; rectangles and text
    // set their own fill. Preserved space keeps runs of blanks inside a text.
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << width << " " << height << "\" role=\"img\" aria-label=\""
        << escaped_title << "\">\n"
        << "<title>" << escaped_title << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << kDefaultBackground << "\"/>\n"
        << "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\""
        << kFontSize << "\" xml:space=\"preserve\" stroke-width=\"1.5\" fill=\"none\">\n";
    for (int row = 0; row < terminal.rows(); ++row) draw_row(out, terminal, row);
    out << "</g>\n</svg>\n";
    return out.str();
}

}  // namespace quenthar::e2e
