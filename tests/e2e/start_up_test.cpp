// The shipped program from start to the first menu and back out: the introduction, the port
// menu at Sol with its status bar, quitting, and the terminals it refuses.
#include <gtest/gtest.h>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// An expected piece of text and where it starts. Rows and columns count from 0, so the last cell
// of the 80 x 25 screen is row 24, column 79. The look is not part of it: each loop over such
// lines says which one it expects.
struct Line {
    int row;
    int col;
    const char* text;
};

// GoogleTest builds a new fixture object for each test, so every test here plays its own run of
// the program from the first page. The helpers walk forward only and have to start from that page.
class ShippedGame : public testing::Test {
protected:
    // Both prompts stand at row 20, column 25 and differ only after "Press any key to ", so the
    // wait has to name the whole text to tell the pages apart. A failed ASSERT returns from this
    // helper alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void reach_second_page() {
        ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
        terminal.send(" ");
        ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to start"));
    }
    // Goes through both pages itself. Calling it after reach_second_page() would wait for a first
    // page that has already gone.
    void reach_menu() {
        ASSERT_NO_FATAL_FAILURE(reach_second_page());
        terminal.send(" ");
        ASSERT_TRUE(await_menu(terminal));
    }

    // Starts the program while the fixture is being constructed, before the test body runs. Tests
    // that need other launch options therefore make their own Terminal instead of using this
    // fixture.
    Terminal terminal{shipped_game()};
};

TEST_F(ShippedGame, FirstPageExplainsTheLeaseAndTheGoal) {
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
    const Line lines[] = {
        {4, 3, "You have just spent 2 million credits on a 2-year lease for a merchant"},
        {5, 3, "starship.  This leaves you with 2 million credits operating capital."},
        {7, 3, "Your ship can hold a total of 20 cargos with a total cargo weight of 200"},
        {8, 3, "tons. The fuel capacity of your ship is great enough such that travel "},
        {9, 3, "between any 2 starports is possible without refueling."},
        {11, 3, "You are presently traveling from Alpha Centauri to Sol.  You are"},
        {12, 3, "carrying no cargo."},
        {14, 3, "The goal of the game is simple: survive to make it to 1 billion "},
        {15, 3, "credits so you can retire on your own personal planet."},
    };
    for (const Line& line : lines) {
        EXPECT_TRUE(shows_text(terminal, line.row, line.col, line.text, kOnBlue));
    }
    // The title and the prompt have looks of their own, so they are checked apart from the body
    // lines above.
    EXPECT_TRUE(shows_text(terminal, 2, 25, "Welcome to Quenthar", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 20, 25, "Press any key to continue...", kReverseOnBlue));
    // The page fills the whole screen, frame included, in white on blue.
    EXPECT_TRUE(shows_text(terminal, 0, 0, "┌", kOnBlue));
    // Row 24 is the very last one: the introduction's frame encloses all 25 rows, while the menu's
    // frame ends at row 21.
    EXPECT_TRUE(shows_text(terminal, 24, 79, "┘", kOnBlue));
    // An empty cell in the rows where the status bar stands later; it has to be blue as well, not
    // just the cells with text.
    EXPECT_TRUE(shows_text(terminal, 22, 40, " ", kOnBlue));
}

TEST_F(ShippedGame, SecondPageExplainsTheTradeClasses) {
    ASSERT_NO_FATAL_FAILURE(reach_second_page());
    // The one-letter classes carry a leading blank, so all the colons line up: in " R:" and in
    // "NI:" alike the colon falls on column 12.
    const Line lines[] = {
        {4, 3, "The Starport Trade Classification determines the cargo price but does not"},
        {5, 3, "determine which cargos are available."},
        {7, 3, "Abbreviations used for trade class are as follows:"},
        {9, 10, " R: Rich"},
        {10, 10, " P: Poor"},
        {11, 10, " I: Industrial"},
        {12, 10, "NI: Non-industrial"},
        {13, 10, " A: Agricultural"},
        {14, 10, "NA: Non-agricultural"},
    };
    for (const Line& line : lines) {
        EXPECT_TRUE(shows_text(terminal, line.row, line.col, line.text, kOnBlue));
    }
    EXPECT_TRUE(shows_text(terminal, 2, 25, "Starport Trade Classification", kBoldOnBlue));
    EXPECT_TRUE(shows_text(terminal, 20, 25, "Press any key to start", kReverseOnBlue));
    EXPECT_FALSE(terminal.shows("Welcome to Quenthar"));
}

TEST_F(ShippedGame, MenuAtSolOffersTheCommands) {
    ASSERT_NO_FATAL_FAILURE(reach_menu());
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Welcome to Sol]", kGreenTitle));
    const Line entries[] = {
        {5, 27, "Buy Cargo"},          {6, 27, "Sell Cargo"},
        {7, 27, "List Ship Manifest"}, {8, 27, "Map of Starports"},
        {9, 27, "Travel to Starport"}, {10, 27, "Inspect Ship"},
        {11, 27, "Upgrade Ship"},      {14, 27, "Quit"},
    };
    // Each entry is checked in two parts because its first letter, the key to press, has a look of
    // its own: "Buy Cargo" is "B" at column 27 and "uy Cargo" from column 28.
    for (const Line& entry : entries) {
        const std::string text = entry.text;
        EXPECT_TRUE(shows_text(terminal, entry.row, 27, text.substr(0, 1), kMenuLetter));
        EXPECT_TRUE(shows_text(terminal, entry.row, 28, text.substr(1), kPlain));
    }
    // No damage, so no repair entry; row 13 always stays empty.
    EXPECT_FALSE(terminal.shows("epair"));
    EXPECT_TRUE(blank(terminal, 12, 1, 78));
    EXPECT_TRUE(blank(terminal, 13, 1, 78));
    // The introduction's white on blue is gone from the play area.
    EXPECT_TRUE(shows_text(terminal, 2, 40, " ", kPlain));
    EXPECT_TRUE(shows_text(terminal, 0, 0, "┌", kPlain));
    // The play area's frame closes at row 21, which leaves rows 22 to 24 for the status bar.
    EXPECT_TRUE(shows_text(terminal, 21, 79, "┘", kPlain));
}

// The bar is one line of text at row 23 between frame rows 22 and 24. The balance is the 2 million
// credits the introduction promises, with no time passed and none of the 20 bays filled.
TEST_F(ShippedGame, StatusBarShowsTheStartingPosition) {
    ASSERT_NO_FATAL_FAILURE(reach_menu());
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr.", kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0.000 yrs.", kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 66, "Bays: 0 / 20", kPlain));
    // The std::string in the middle is what lets + join the pieces, as two bare literals cannot be
    // added. The bar's frame has the look of the menu's title, not the plain one of the play
    // area's frame.
    EXPECT_TRUE(shows_text(terminal, 22, 0, "┌" + std::string("─") + "─", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 23, 0, "│", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 23, 79, "│", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 24, 78, "─┘", kGreenTitle));
}

// The parameter is the key that quits, in either case.
class QuitKey : public testing::TestWithParam<const char*> {};

TEST_P(QuitKey, EndsTheProgramAndRestoresTheTerminal) {
    Terminal terminal(shipped_game());
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
    // Checked while the game runs, as is the hidden cursor below: without that, finding both
    // restored after the exit would prove nothing.
    EXPECT_TRUE(terminal.alternate_screen());
    terminal.send("x");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to start"));
    terminal.send("x");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_FALSE(terminal.cursor_visible());

    terminal.send(GetParam());
    // The exit is awaited before the screen and cursor are looked at, since the program may still
    // be restoring them until then.
    EXPECT_EQ(terminal.wait_for_exit(), 0) << terminal.dump();
    EXPECT_FALSE(terminal.alternate_screen());
    EXPECT_TRUE(terminal.cursor_visible());
    EXPECT_EQ(terminal.error_output(), "");
}

INSTANTIATE_TEST_SUITE_P(BothCases, QuitKey, testing::Values("Q", "q"));

struct TerminalSize {
    int cols;
    int rows;
};

// Without a name generator GoogleTest numbers the cases by their position in the list of sizes.
class TooSmallTerminal : public testing::TestWithParam<TerminalSize> {};

// A refusal has three sides here: exit status 1, an empty screen and a single line on stderr that
// names the size needed, the size found and the plain form.
TEST_P(TooSmallTerminal, EndsWithStatusOneAndSaysWhy) {
    LaunchOptions options = shipped_game();
    options.cols = GetParam().cols;
    options.rows = GetParam().rows;
    Terminal terminal(options);

    EXPECT_EQ(terminal.wait_for_exit(), 1);
    // The bounds come from the terminal itself because its size changes from case to case.
    for (int row = 0; row < terminal.rows(); ++row) {
        EXPECT_TRUE(blank(terminal, row, 0, terminal.cols() - 1));
    }
    EXPECT_FALSE(terminal.alternate_screen());
    const std::vector<std::string> lines = terminal.error_lines();
    // An ASSERT, because lines[0] is read next and must exist.
    ASSERT_EQ(lines.size(), 1u) << terminal.error_output();
    EXPECT_NE(lines[0].find("80 x 25"), std::string::npos) << lines[0];
    // Columns come first, as in "80 x 25": the first case has to be reported as "70 x 20".
    const std::string found =
        std::to_string(GetParam().cols) + " x " + std::to_string(GetParam().rows);
    EXPECT_NE(lines[0].find(found), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("quenthar --plain"), std::string::npos) << lines[0];
}

// The first size falls short both ways, the second by a single row and the third by a single
// column, so each limit is also tested alone at its edge.
INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTerminal,
                         testing::Values(TerminalSize{70, 20}, TerminalSize{80, 24},
                                         TerminalSize{79, 25}));

struct UnplayableTerm {
    const char* name;
    // std::nullopt stands for a TERM that is not set at all, which is different from an empty one.
    std::optional<std::string> term;
    const char* mentioned;  // what the one line on stderr names
};

class UnplayableTerminal : public testing::TestWithParam<UnplayableTerm> {};

TEST_P(UnplayableTerminal, EndsWithStatusOneAndOneLine) {
    LaunchOptions options = shipped_game();
    options.environment["TERM"] = GetParam().term;
    Terminal terminal(options);

    EXPECT_EQ(terminal.wait_for_exit(), 1);
    // The terminal is left untouched: not a byte written to it, its modes as they were.
    EXPECT_EQ(terminal.output(), "");
    const std::optional<termios> after = terminal.settings();
    ASSERT_TRUE(after.has_value());
    // termios has no comparison of its own, so both settings are turned into text and compared as
    // a whole.
    EXPECT_EQ(stty_g(*after), stty_g(terminal.initial_settings()));
    const std::vector<std::string> lines = terminal.error_lines();
    ASSERT_EQ(lines.size(), 1u) << terminal.error_output();
    // For a TERM that is set, the expected text includes the quotation marks around its value; for
    // the unset one, the variable's own name must appear.
    EXPECT_NE(lines[0].find(GetParam().mentioned), std::string::npos) << lines[0];
    // Where the full screen cannot play, the plain form can.
    EXPECT_NE(lines[0].find("quenthar --plain"), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Terms, UnplayableTerminal,
                         testing::Values(UnplayableTerm{"dumb", "dumb", "\"dumb\""},
                                         UnplayableTerm{"unknown", "no-such-terminal-x9",
                                                        "\"no-such-terminal-x9\""},
                                         UnplayableTerm{"unset", std::nullopt, "TERM"}),
                         ByName{});

// Terminals other than xterm: one without colour still shows the highlights as bold and
// reverse video, with every cell in the terminal's own colours (no colour is ever sent); the
// Linux console has eight colours and gets them. NO_COLOR set to anything but the empty text
// makes a colour terminal play as one without.
struct OtherTerm {
    const char* name;
    const char* term;  // all three come with Debian's ncurses-base
    std::optional<std::string> no_colour;
    // Also expected of the status bar's frame.
    Look title;
    Look letter;
    // Also decides whether the test searches the whole screen for stray colours.
    Look plain;
    Look notice;
    Look popup;
};

class OtherTerminal : public testing::TestWithParam<OtherTerm> {};

// One run shows all the highlights in turn: the menu, the notice after an invalid key, then a
// refusal pop-up. Each return to the menu is awaited before the next key is sent.
TEST_P(OtherTerminal, MenuNoticeAndPopUpKeepTheirHighlights) {
    const OtherTerm& other = GetParam();
    LaunchOptions options = prepared_game({"--notice-ms", "0", "--popup-ms", "1500"});
    options.environment["TERM"] = other.term;
    // std::nullopt leaves NO_COLOR unset, while "" sets it to the empty text; the two are separate
    // cases in the list below.
    options.environment["NO_COLOR"] = other.no_colour;
    Terminal terminal(options);
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Welcome to Sol]", other.title));
    EXPECT_TRUE(shows_text(terminal, 5, 27, "B", other.letter));
    EXPECT_TRUE(shows_text(terminal, 5, 28, "uy Cargo", other.plain));
    EXPECT_TRUE(shows_text(terminal, 14, 27, "Q", other.letter));
    EXPECT_TRUE(shows_text(terminal, 23, 0, "│", other.title));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr.", other.plain));

    terminal.send("x");
    ASSERT_TRUE(terminal.wait_for_text_at(3, 27, "Invalid command")) << terminal.dump();
    EXPECT_TRUE(shows_text(terminal, 3, 27, "Invalid command", other.notice));
    ASSERT_TRUE(await_menu(terminal));

    // The ship has no damage, so the answer is a refusal, a handy way to get a pop-up without
    // changing the game.
    terminal.send("R");
    const std::string refusal = "Your ship doesn't need any repairs";
    // The pause is a system call, not output: look again every few milliseconds.
    ASSERT_TRUE(terminal.wait_until(
        [&] { return terminal.shows_at(11, 21, refusal) && terminal.pausing(); }, kDefaultTimeout,
        milliseconds{2}))
        << terminal.dump();
    terminal.catch_up();
    // The pop-up's frame begins one row above and one column left of its text, and shares its
    // look.
    EXPECT_TRUE(shows_text(terminal, 10, 20, "┌", other.popup));
    EXPECT_TRUE(shows_text(terminal, 11, 21, refusal, other.popup));
    if (other.plain.foreground == Colour::terminal_default()) {
        // Without colour, no cell anywhere has one.
        for (int row = 0; row < terminal.rows(); ++row) {
            for (int col = 0; col < terminal.cols(); ++col) {
                const Cell cell = terminal.cell(row, col);
                // An ASSERT stops at the first coloured cell; an EXPECT could report every cell of
                // the screen.
                ASSERT_EQ(cell.foreground, Colour::terminal_default()) << row << ", " << col;
                ASSERT_EQ(cell.background, Colour::terminal_default()) << row << ", " << col;
            }
        }
    }
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The looks are given in the order title, letter, plain, notice, pop-up. "linux" and
// "xterm-256color" each appear both with and without colour, so within such a pair NO_COLOR alone
// makes the difference.
INSTANTIATE_TEST_SUITE_P(
    Terms, OtherTerminal,
    testing::Values(OtherTerm{"Vt100", "vt100", std::nullopt, kMonochromeBold, kMonochromeBold,
                              kMonochrome, kMonochromeReverse, kMonochromeBold},
                    OtherTerm{"XtermMono", "xterm-mono", std::nullopt, kMonochromeBold,
                              kMonochromeBold, kMonochrome, kMonochromeReverse, kMonochromeBold},
                    OtherTerm{"LinuxConsole", "linux", std::nullopt, kGreenTitle, kMenuLetter,
                              kPlain, kInvalidNotice, kRefusal},
                    OtherTerm{"XtermNoColor", "xterm-256color", "1", kMonochromeBold,
                              kMonochromeBold, kMonochrome, kMonochromeReverse, kMonochromeBold},
                    OtherTerm{"LinuxNoColor", "linux", "yes", kMonochromeBold, kMonochromeBold,
                              kMonochrome, kMonochromeReverse, kMonochromeBold},
                    OtherTerm{"XtermEmptyNoColor", "xterm-256color", "", kGreenTitle, kMenuLetter,
                              kPlain, kInvalidNotice, kRefusal}),
    ByName{});

class GermanLocale : public GeneratedLocale {
protected:
    // Runs after the fixture is constructed but before the test body. The Terminal is therefore
    // made in the body: as a member it would start the program before the locale had been
    // generated.
    void SetUp() override { generate("de_DE"); }
};

// German swaps the two signs of the C locale: 2,000,000 becomes 2.000.000 and 0.000 becomes 0,000.
TEST_F(GermanLocale, GroupsTheBalanceWithItsSeparator) {
    Terminal terminal(in_locale(shipped_game()));
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to continue..."));
    terminal.send(" ");
    ASSERT_TRUE(await_prompt(terminal, 20, 25, "Press any key to start"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2.000.000 cr."));
    // The locale governs every number the game prints, the decimal comma included.
    EXPECT_TRUE(shows_text(terminal, 23, 42, "Time: 0,000 yrs."));
}

}  // namespace
}  // namespace quenthar::e2e
