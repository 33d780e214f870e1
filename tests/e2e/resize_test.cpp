// Resizing the terminal during play: below 80 x 25 the game asks for room and draws nothing
// of its own; back at full size it shows the screen it was on, whole.
#include <gtest/gtest.h>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

constexpr std::string_view kRequest = "Please enlarge the terminal to 80 x 25";

class ResizedGame : public testing::Test {
protected:
    void shrink_and_restore() {
        terminal.resize(20, 70);
        ASSERT_TRUE(await_prompt(terminal, 0, 0, kRequest)) << terminal.dump();
        EXPECT_FALSE(terminal.shows("Welcome to")) << terminal.dump();
        EXPECT_FALSE(terminal.shows("Starports")) << terminal.dump();
        terminal.resize(25, 80);
    }

    Terminal terminal{prepared_game()};
};

TEST_F(ResizedGame, MenuComesBackWholeWithItsStatusBar) {
    ASSERT_TRUE(await_menu(terminal));
    ASSERT_NO_FATAL_FAILURE(shrink_and_restore());

    ASSERT_TRUE(await_menu(terminal));
    EXPECT_FALSE(terminal.shows(kRequest));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Welcome to Sol]", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 5, 27, "B", kMenuLetter));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr.", kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 66, "Bays: 0 / 20", kPlain));
    EXPECT_TRUE(shows_text(terminal, 24, 79, "┘", kGreenTitle));
    EXPECT_TRUE(quit_from_menu(terminal));
}

TEST_F(ResizedGame, StarMapComesBackStillWaitingForItsKey) {
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("m");
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));
    ASSERT_NO_FATAL_FAILURE(shrink_and_restore());

    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key")) << terminal.dump();
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Starports]", kBold));
    EXPECT_TRUE(shows_text(terminal, 8, 8, "Sol", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 14, 8, "Gliese 876", kPlain));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr.", kPlain));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// LINES and COLUMNS left in the environment from another terminal do not fool the game: the
// board is centred in the terminal as it is, at the start and after a resize.
TEST(CentredBoard, FollowsTheTerminalNotLinesAndColumns) {
    LaunchOptions options = prepared_game();
    options.environment["LINES"] = "25";
    options.environment["COLUMNS"] = "80";
    options.rows = 30;
    options.cols = 100;
    Terminal terminal(options);
    ASSERT_TRUE(await_prompt(terminal, 2, 10 + 27, "[Welcome to Sol]"));
    EXPECT_TRUE(shows_text(terminal, 26, 10 + 79, "┘"));
    terminal.resize(33, 110);
    ASSERT_TRUE(await_prompt(terminal, 4, 15 + 27, "[Welcome to Sol]"));
    EXPECT_TRUE(shows_text(terminal, 28, 15 + 79, "┘"));
    EXPECT_TRUE(blank(terminal, 2, 0, 109));
    EXPECT_TRUE(quit_from_menu(terminal));
}

}  // namespace
}  // namespace quenthar::e2e
