// The plain form's lines: a row of the board as a reader takes it in, without frames or runs of
// padding, its stretches of text kept apart. No curses here: the cells come from the screen.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenthar {

// One cell of the board as the plain form needs it.
struct PlainCell {
    std::string text = " ";  // UTF-8; a blank for an empty cell
    bool frame = false;      // a line-drawing character: a frame, a rule or a block
    bool blink = false;      // shown blinking: a warning
    bool current = false;    // in the highlight that marks the ship's own starport or engine
};

// What a highlight says that the eye sees only by colour or blinking, in words.
inline constexpr std::string_view kCurrentMark = "(current)";
inline constexpr std::string_view kWarningMark = "Warning:";

// The row as one line of text. Frame characters count as blanks. A stretch of text is words
// parted by single blanks; two blanks or more part stretches (the columns of a table, a label
// and its value), which the line joins with ", ", or with " " after a stretch that ends in a
// stop of its own (".,:;!?"). A stretch that is all a bracketed title loses its brackets.
// Blinking text is led by kWarningMark; a row whose every non-blank cell is `current` ends in
// kCurrentMark. A row without text gives an empty line.
std::string plain_line(std::span<const PlainCell> row);

// Where the row's stretches of text begin, left to right.
std::vector<std::size_t> stretch_starts(std::span<const PlainCell> row);

// Parts a row of a table where its columns begin, for headings or values that stand one blank
// apart ("Tonnage Price"): the blank before each of `columns` counts as a gap there.
void part_at_columns(std::span<PlainCell> heading, std::span<const std::size_t> columns);

// The cells of the UTF-8 `text`, one per character, each as `like` is but for its text.
std::vector<PlainCell> plain_cells(std::string_view text, const PlainCell& like = {});

}  // namespace quenthar
