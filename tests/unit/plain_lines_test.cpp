// The plain form's lines: a row of cells as a reader takes it in.
#include "screen/plain_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenthar {
namespace {

// Checks how a row of screen cells becomes one line of plain text. A LineCase pairs the row's
// characters with a string of marks; row_of builds the cells from both, and plain_line must turn
// them into the expected line. The later tests call the steps on their own: plain_cells for
// splitting UTF-8, stretch_starts for finding where texts begin, and part_at_columns, which
// changes a row in place before plain_line reads it.
struct LineCase {
    const char* name;
    std::string text;   // the row's characters, UTF-8
    std::string marks;  // one per character: f frame, b blinking, c current, anything else plain
    std::string line;   // the plain line
};

// Marks are matched to cells by character, not by byte, so a three-byte frame character takes one
// mark. Cells beyond the end of the marks keep what plain_cells gave them, which lets plain rows
// pass an empty string.
std::vector<PlainCell> row_of(const LineCase& test) {
    std::vector<PlainCell> cells = plain_cells(test.text);
    for (std::size_t i = 0; i < cells.size() && i < test.marks.size(); ++i) {
        cells[i].frame = test.marks[i] == 'f';
        cells[i].blink = test.marks[i] == 'b';
        cells[i].current = test.marks[i] == 'c';
    }
    return cells;
}

struct ByName {
    std::string operator()(const testing::TestParamInfo<LineCase>& test) const {
        return test.param.name;
    }
};

class PlainLine : public testing::TestWithParam<LineCase> {};

TEST_P(PlainLine, ReadsTheRowAsText) { EXPECT_EQ(plain_line(row_of(GetParam())), GetParam().line); }

// Two blanks or a frame cell part two texts, and a comma joins them unless the first ends in a
// stop, colon or exclamation mark. A row gets one warning however many texts blink. It counts as
// current only if all its text is marked: with just the 5 of "5  Sol" marked, nothing is added.
INSTANTIATE_TEST_SUITE_P(
    Rows, PlainLine,
    testing::Values(
        LineCase{"Blank", "          ", "", ""},
        LineCase{"FrameAlone", "┌────────┐", "ffffffffff", ""},
        LineCase{"SidesOfAFrame", "│        │", "f        f", ""},
        LineCase{"PaddingDropped", "│    Buy Cargo       │", "f                    f", "Buy Cargo"},
        LineCase{"TitleInTheFrame", "──[Welcome to Sol]──", "ff                ff",
                 "Welcome to Sol"},
        LineCase{"BracketsInsideAStretchStay", "  [a] b  ", "", "[a] b"},
        LineCase{"SingleBlanksStayInAStretch", "  Trade Class  ", "", "Trade Class"},
        LineCase{"TableColumns", "  1     Sol    R   0.000  ", "", "1, Sol, R, 0.000"},
        LineCase{"ColumnAfterAStop", "  4.  Copper     100", "", "4. Copper, 100"},
        LineCase{"TwoBlanksAfterASentence", "starship.  This leaves", "", "starship. This leaves"},
        LineCase{"LabelAndValue", "Docking fee:        50,000 cr.", "", "Docking fee: 50,000 cr."},
        LineCase{"ExclamationEndsAStretch", "Thank you!   Next", "", "Thank you! Next"},
        // A pop-up's frame over a table row parts the texts it stands between.
        LineCase{"FrameBetweenTexts", "7. Firearms│Thank you│ 40", "           f         f   ",
                 "7. Firearms, Thank you, 40"},
        LineCase{"DegreeSignIsText", "  292°  M2V", "", "292°, M2V"},
        LineCase{"BlinkingTextIsAWarning", "   Hull damage   ", "   bbbbbbbbbbb   ",
                 "Warning: Hull damage"},
        LineCase{"OneWarningForTheRow", " ab   cd ", " bb   bb ", "Warning: ab, cd"},
        LineCase{"CurrentRow", "  5  Sol  ", "  c  ccc  ", "5, Sol (current)"},
        LineCase{"CurrentRowWithFrame", "│ 3. Ion │", "f cc ccc f", "3. Ion (current)"},
        LineCase{"PartlyCurrentIsNoMark", "  5  Sol  ", "  c       ", "5, Sol"},
        LineCase{"NoTextNoMark", "    ", "cccc", ""}),
    ByName{});

TEST(PlainCells, KeepsEachCharacterWhole) {
    const std::vector<PlainCell> cells = plain_cells("a°─b");
    // An ASSERT, since the lines below index four cells. The text is seven bytes long: the degree
    // sign takes two and the line character three.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].text, "a");
    EXPECT_EQ(cells[1].text, "°");
    EXPECT_EQ(cells[2].text, "─");
    EXPECT_EQ(cells[3].text, "b");
}

TEST(StretchStarts, AreWhereTextFollowsTwoBlanksOrAFrame) {
    // The single blank at index 2 starts nothing; the two at 5 and 6 make index 7 a start.
    EXPECT_EQ(stretch_starts(plain_cells("ab cd  ef")), (std::vector<std::size_t>{0, 7}));
    std::vector<PlainCell> framed = plain_cells("|x y|z");
    framed[0].frame = true;
    framed[4].frame = true;
    EXPECT_EQ(stretch_starts(framed), (std::vector<std::size_t>{1, 5}));
    EXPECT_TRUE(stretch_starts(plain_cells("    ")).empty());
}

// "Tonnage" and "Price" stand one blank apart over columns of their own.
TEST(PartAtColumns, PartsHeadingsWhereTheColumnsBegin) {
    std::vector<PlainCell> heading = plain_cells("Speed  Tonnage Price");
    // Tonnage begins at 7 and Price at 15. One blank alone would leave them joined as "Tonnage
    // Price"; the column at 15 parts them.
    const std::vector<std::size_t> columns{0, 7, 15};
    part_at_columns(heading, columns);
    EXPECT_EQ(plain_line(heading), "Speed, Tonnage, Price");
}

TEST(PartAtColumns, LeavesAHeadingWhoseWordsNoColumnParts) {
    std::vector<PlainCell> heading = plain_cells("Trade Class  Distance");
    // Class begins at 6, where no column starts, so the heading stays whole; Distance at 13 is
    // already parted by two blanks.
    const std::vector<std::size_t> columns{0, 2, 13};  // 2 falls inside a word
    part_at_columns(heading, columns);
    EXPECT_EQ(plain_line(heading), "Trade Class, Distance");
}

}  // namespace
}  // namespace quenthar
