// What the end-to-end tests share: how to start the game, how a run of cells should look, and
// waits for a screen that is drawn and waiting for the player.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "terminal.h"

namespace quenthar::e2e {

// The shipped program, as a player starts it.
inline LaunchOptions shipped_game() { return LaunchOptions({QUENTHAR_BINARY}); }

// The test driver: the real game from a position prepared by `options` (see test_driver.cpp).
LaunchOptions prepared_game(const std::vector<std::string>& options = {});

// Names each case of a parameterised test after the `name` field of its parameter.
struct ByName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& test) const {
        return test.param.name;
    }
};

// How every cell of a text looks.
struct Look {
    bool bold = false;
    bool reverse = false;
    bool blink = false;
    Colour foreground = Colour::terminal_default();
    Colour background = Colour::terminal_default();
};

// Colour pair 0, which curses leaves as white on black once colour has started.
inline const Look kPlain{.foreground = Colour::palette(kWhite),
                         .background = Colour::palette(kBlack)};
inline const Look kBold{
    .bold = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kBlack)};
inline const Look kReverse{
    .reverse = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kBlack)};
inline const Look kMenuLetter{
    .bold = true, .foreground = Colour::palette(kYellow), .background = Colour::palette(kBlack)};
inline const Look kGreenTitle{
    .bold = true, .foreground = Colour::palette(kGreen), .background = Colour::palette(kBlack)};
// White on red in reverse video: the player sees red letters on white.
inline const Look kInvalidNotice{
    .reverse = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kRed)};
inline const Look kRefusal{
    .bold = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kRed)};
inline const Look kOnBlue{.foreground = Colour::palette(kWhite),
                          .background = Colour::palette(kBlue)};
inline const Look kBoldOnBlue{
    .bold = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kBlue)};
inline const Look kReverseOnBlue{
    .reverse = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kBlue)};
// On a terminal without colour every cell keeps the terminal's own colours.
inline const Look kMonochrome{};
inline const Look kMonochromeBold{.bold = true};
inline const Look kMonochromeReverse{.reverse = true};

// The screen shows `text` from (row, col).
testing::AssertionResult shows_text(const Terminal& terminal, int row, int col,
                                    std::string_view text);

// The screen shows `text` from (row, col), every one of its cells looking like `look`.
testing::AssertionResult shows_text(const Terminal& terminal, int row, int col,
                                    std::string_view text, const Look& look);

// Cells (row, first..last) are blank.
testing::AssertionResult blank(const Terminal& terminal, int row, int first, int last);

// Waits until `text` stands at (row, col) and the program waits for a key; the screen is then
// up to date with everything the program drew before it began to wait.
testing::AssertionResult await_prompt(Terminal& terminal, int row, int col, std::string_view text,
                                      milliseconds timeout = kDefaultTimeout);

// Waits for the port menu of `port`, drawn whole, with the game waiting for a command.
testing::AssertionResult await_menu(Terminal& terminal, std::string_view port = "Sol");

// A line of `length` box-drawing horizontals, as curses frames and rules show it.
std::string rule(int length);

// Presses Q at the menu and expects the program to end with status 0.
testing::AssertionResult quit_from_menu(Terminal& terminal);

// The game's 80 x 25 board as the player sees it: its cells and the cursor, taken from the
// screen with the board's top left corner at (top, left).
struct BoardShot {
    std::vector<Cell> cells;
    Position cursor;  // on the board
    bool cursor_visible = false;
};

BoardShot board_shot(const Terminal& terminal, int top = 0, int left = 0);

// Where the board at (top, left) differs from `shot`, cursor included: empty when it shows the
// same.
std::string board_differences(const Terminal& terminal, const BoardShot& shot, int top = 0,
                              int left = 0);

// The first cell outside the board at (top, left) that is not blank in the terminal's own
// colours, as a failure message; empty when there is none.
std::string marks_outside_board(const Terminal& terminal, int top, int left);

// Tests in a locale generated in a scratch directory, as the locales package allows without
// installing anything; GLIBC finds it through LOCPATH. Skipped where the locale sources (Debian
// package locales) are missing.
class GeneratedLocale : public testing::Test {
protected:
    // Generates `source` (such as "de_DE") in UTF-8, as the locale `source`.UTF-8.
    void generate(const std::string& source);
    // The options with the program in that locale, for every category.
    LaunchOptions in_locale(LaunchOptions options) const;
    void TearDown() override;

private:
    std::filesystem::path directory_;
    std::string name_;
};

// Terminal modes as `stty -g` prints them (input, output, control and local flags, then the
// control characters, in hexadecimal), so that two can be compared and a difference read.
std::string stty_g(const termios& modes);

}  // namespace quenthar::e2e
