/*
 * Turns a row of screen cells into one line of text for the plain form. A row is cut into
 * stretches at its gaps, and the stretches are joined with separators and marks in words. The
 * functions that find stretches and their starts follow the same gap rule, so columns found in one
 * row can be used to part another. Parting changes the cells themselves, so it has to come before
 * the row is made into a line.
 */
#include "screen/plain_lines.h"

#include <algorithm>

namespace quenthar {

namespace {

bool is_gap(const PlainCell& cell) { return cell.frame || cell.text == " " || cell.text.empty(); }

struct Stretch {
    std::string text;
    bool blink = false;
};

// The stretches of text on the row, left to right: a single blank between two words belongs to
// the stretch, two or more (or a frame character) end it.
std::vector<Stretch> stretches_of(std::span<const PlainCell> row) {
    std::vector<Stretch> found;
    const std::size_t size = row.size();
    std::size_t x = 0;
    while (x < size) {
        if (is_gap(row[x])) {
            ++x;
            continue;
        }
        Stretch stretch;
        while (x < size) {
            if (!is_gap(row[x])) {
                stretch.text += row[x].text;
                stretch.blink = stretch.blink || row[x].blink;
                ++x;
                continue;
            }
            // A lone blank is kept only when text follows it, so no stretch ends in a blank. In
            // "Ore  12" the first blank has another after it, which ends "Ore" and leaves "12" as
            // its own stretch.
            const bool one_blank = !row[x].frame && x + 1 < size && !is_gap(row[x + 1]);
            if (!one_blank) break;
            stretch.text += ' ';
            ++x;
        }
        found.push_back(std::move(stretch));
    }
    return found;
}

std::string without_title_brackets(const std::string& text) {
    // A bare "[]" stays as it is, so a stretch never becomes empty here.
    if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

bool ends_in_stop(const std::string& text) {
    return !text.empty() && std::string_view(".,:;!?").find(text.back()) != std::string_view::npos;
}

bool all_current(std::span<const PlainCell> row) {
    // Stays false for a row without text, which therefore does not count as current.
    bool any = false;
    for (const PlainCell& cell : row) {
        if (is_gap(cell)) continue;
        if (!cell.current) return false;
        any = true;
    }
    return any;
}

}  // namespace

std::string plain_line(std::span<const PlainCell> row) {
    std::string line;
    bool warned = false;
    for (const Stretch& stretch : stretches_of(row)) {
        if (!line.empty()) line += ends_in_stop(line) ? " " : ", ";
        if (stretch.blink && !warned) {
            line += std::string(kWarningMark) + " ";
            warned = true;
        }
        line += without_title_brackets(stretch.text);
    }
    if (!line.empty() && all_current(row)) line += " " + std::string(kCurrentMark);
    return line;
}

std::vector<std::size_t> stretch_starts(std::span<const PlainCell> row) {
    std::vector<std::size_t> starts;
    std::size_t blanks = 2;  // the row's start counts as a gap
    for (std::size_t x = 0; x < row.size(); ++x) {
        if (is_gap(row[x])) {
            // A frame cell ends a stretch by itself, so it counts as two blanks at once.
            blanks = row[x].frame ? 2 : blanks + 1;
            continue;
        }
        if (blanks >= 2) starts.push_back(x);
        blanks = 0;
    }
    return starts;
}

void part_at_columns(std::span<PlainCell> heading, std::span<const std::size_t> columns) {
    for (std::size_t column : columns) {
        if (column == 0 || column >= heading.size()) continue;
        PlainCell& before = heading[column - 1];
        // Only a blank right before text becomes a frame: in "Tonnage Price", column 8 turns cell
        // 7 into a gap. A column inside a word changes nothing, and a repeated one does no harm.
        if (!is_gap(heading[column]) && is_gap(before)) before.frame = true;
    }
}

std::vector<PlainCell> plain_cells(std::string_view text, const PlainCell& like) {
    std::vector<PlainCell> cells;
    for (std::size_t i = 0; i < text.size();) {
        // Starting at one byte keeps the loop moving even on a stray continuation byte.
        std::size_t length = 1;
        // A UTF-8 character's continuation bytes stay with its first byte.
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xc0) == 0x80) {
            ++length;
        }
        PlainCell cell = like;
        cell.text = std::string(text.substr(i, length));
        cells.push_back(std::move(cell));
        i += length;
    }
    return cells;
}

}  // namespace quenthar
