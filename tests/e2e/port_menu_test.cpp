// The port menu: which entries it offers, the keys it refuses, the refusals it answers with a
// pop-up, and keys typed while a refusal is on the screen.
#include <gtest/gtest.h>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// Drives the game through its port menu and checks text, position and attributes on the screen.
// Each test starts from prepared_game(), waits with await_menu() before it sends a key, and ends
// by asserting quit_from_menu(). Most cases come from parameter tables. Tests that provoke a
// notice or pop-up wait first for it to appear and then for the menu to return; its cells have to
// be inspected between those two waits, because the next wait moves the screen on.
struct DamageCase {
    int damage;
    bool repair_offered;
};

class MenuWithDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(MenuWithDamage, OffersRepairsOnlyForADamagedHull) {
    Terminal terminal(prepared_game({"--damage", std::to_string(GetParam().damage)}));
    ASSERT_TRUE(await_menu(terminal));
    if (GetParam().repair_offered) {
        // The letter and the rest of the entry carry different attributes, so they are checked as
        // two spans.
        EXPECT_TRUE(shows_text(terminal, 12, 27, "R", kMenuLetter));
        EXPECT_TRUE(shows_text(terminal, 12, 28, "epair Ship", kPlain));
    } else {
        // Columns 1 to 78 are the inside of the frame, whose sides stand in columns 0 and 79.
        EXPECT_TRUE(blank(terminal, 12, 1, 78));
    }
    EXPECT_TRUE(blank(terminal, 13, 1, 78));
    // Quit stays on row 14 whether or not repairs are offered: a missing entry leaves its row
    // empty and the menu doesn't close up.
    EXPECT_TRUE(shows_text(terminal, 14, 27, "Quit"));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// 0 and 1 lie on either side of the point where repairs appear; 100 is the damage at which
// RefusedCommand expects travel to be refused.
INSTANTIATE_TEST_SUITE_P(Hulls, MenuWithDamage,
                         testing::Values(DamageCase{0, false}, DamageCase{1, true},
                                         DamageCase{100, true}));

// Line drawing comes out as Unicode in a UTF-8 locale and through the terminal's line-drawing
// character set elsewhere; the frames look the same either way.
class MenuInLocale : public testing::TestWithParam<const char*> {};

TEST_P(MenuInLocale, FramesTheMenuAndTheStatusBar) {
    LaunchOptions options = prepared_game();
    // LC_ALL takes precedence over LANG, so this decides the locale even though the harness sets
    // LANG to C.UTF-8.
    options.environment["LC_ALL"] = GetParam();
    Terminal terminal(options);
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 0, 0, "┌──", kPlain));
    EXPECT_TRUE(shows_text(terminal, 0, 77, "──┐", kPlain));
    EXPECT_TRUE(shows_text(terminal, 11, 0, "│", kPlain));
    EXPECT_TRUE(shows_text(terminal, 11, 79, "│", kPlain));
    EXPECT_TRUE(shows_text(terminal, 21, 0, "└──", kPlain));
    EXPECT_TRUE(shows_text(terminal, 21, 77, "──┘", kPlain));
    EXPECT_TRUE(shows_text(terminal, 22, 0, "┌──", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 22, 77, "──┐", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 23, 0, "│Account: 2,000,000 cr."));
    EXPECT_TRUE(shows_text(terminal, 23, 79, "│", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 24, 0, "└──", kGreenTitle));
    EXPECT_TRUE(shows_text(terminal, 24, 77, "──┘", kGreenTitle));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(Locales, MenuInLocale, testing::Values("C.UTF-8", "C"));

struct InvalidKey {
    const char* name;
    // Views a string literal, which lives as long as the program, so copies of the parameter stay
    // valid.
    std::string_view bytes;
};

class InvalidKeyAtMenu : public testing::TestWithParam<InvalidKey> {};

TEST_P(InvalidKeyAtMenu, ShowsTheNoticeThenTheMenuAgain) {
    Terminal terminal(prepared_game());
    ASSERT_TRUE(await_menu(terminal));

    terminal.send(GetParam().bytes);
    ASSERT_TRUE(terminal.wait_for_text_at(3, 27, "Invalid command")) << terminal.dump();
    // The wait stopped at the first screen with the notice, and these checks read that held
    // screen, so they can't lose a race with the notice's end.
    EXPECT_TRUE(shows_text(terminal, 3, 27, "Invalid command", kInvalidNotice));
    // The menu's entries stay visible while the notice is up.
    EXPECT_TRUE(shows_text(terminal, 5, 27, "B", kMenuLetter));

    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(shows_text(terminal, 23, 1, "Account: 2,000,000 cr."));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// Ctrl-C goes in as the byte 0x03. Its case passes only if that byte reaches the game as a key and
// doesn't become a SIGINT that ends it.
INSTANTIATE_TEST_SUITE_P(Keys, InvalidKeyAtMenu,
                         testing::Values(InvalidKey{"Letter", "x"}, InvalidKey{"Digit", "1"},
                                         InvalidKey{"Enter", keys::kEnter},
                                         InvalidKey{"Escape", keys::kEscape},
                                         InvalidKey{"ArrowUp", keys::kUp},
                                         InvalidKey{"ArrowLeft", keys::kLeft},
                                         InvalidKey{"F1", keys::kF1}, InvalidKey{"F5", keys::kF5},
                                         InvalidKey{"CtrlC", "\x03"}, InvalidKey{"Space", " "}),
                         ByName{});

struct Refusal {
    const char* name;
    const char* key;
    // Kept as text because it is handed over as a command-line argument.
    const char* damage;
    // Its length in bytes serves as its width in columns when the frame is located, so it must be
    // plain ASCII.
    std::string_view message;
};

class RefusedCommand : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedCommand, AnswersWithARedPopUp) {
    const Refusal& refusal = GetParam();
    Terminal terminal(prepared_game({"--damage", refusal.damage}));
    ASSERT_TRUE(await_menu(terminal));

    terminal.send(refusal.key);
    // A frame one column wider than the text on each side, from row 10, column 20; its
    // bottom right corner is the last cell drawn.
    const int right = 21 + static_cast<int>(refusal.message.size());
    // Waiting for the text alone could stop at a half-drawn frame. "Your ship is too damaged" has
    // 24 characters, so `right` is 21 + 24 = 45 and the frame spans columns 20 to 45.
    ASSERT_TRUE(terminal.wait_until([&] {
        return terminal.shows_at(11, 21, refusal.message) && terminal.shows_at(12, right, "┘");
    })) << terminal.dump();
    const std::string edge = rule(static_cast<int>(refusal.message.size()));
    EXPECT_TRUE(shows_text(terminal, 10, 20, "┌" + edge + "┐", kRefusal));
    EXPECT_TRUE(shows_text(terminal, 11, 20, "│", kRefusal));
    EXPECT_TRUE(shows_text(terminal, 11, 21, refusal.message, kRefusal));
    EXPECT_TRUE(shows_text(terminal, 11, right, "│", kRefusal));
    EXPECT_TRUE(shows_text(terminal, 12, 20, "└" + edge + "┘", kRefusal));
    // Looks one column outside the frame, to see that bold doesn't spill past the pop-up.
    EXPECT_FALSE(terminal.cell(11, right + 1).bold);

    // The test sends no key to dismiss the pop-up; the menu has to come back once its pause is
    // over.
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedCommand,
    testing::Values(Refusal{"RepairUndamaged", "R", "0", "Your ship doesn't need any repairs"},
                    Refusal{"RepairLowerCase", "r", "0", "Your ship doesn't need any repairs"},
                    Refusal{"TravelWrecked", "T", "100", "Your ship is too damaged"},
                    Refusal{"TravelLowerCase", "t", "100", "Your ship is too damaged"}),
    ByName{});

TEST(PortMenu, TravelsWithAHullJustShortOfWrecked) {
    Terminal terminal(prepared_game({"--damage", "99"}));
    ASSERT_TRUE(await_menu(terminal));
    terminal.send("T");
    ASSERT_TRUE(await_prompt(terminal, 17, 20, "Select target star system by number: "));
    EXPECT_TRUE(shows_text(terminal, 0, 27, "[Starports]"));
    // The prompt is already on the screen here, so the absence of the refusal means something.
    EXPECT_FALSE(terminal.shows("too damaged"));
    terminal.send(keys::kEnter);  // no destination: back to the menu
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// A key pressed while a notice or pop-up is showing is not the next command: here it is "q",
// which would end the game.
struct TypedAhead {
    const char* name;
    // Extra arguments for the game, lengthening the pause that the case types into.
    std::vector<std::string> options;
    const char* key;
    // Searched for anywhere on the screen, so a fragment of the message is enough.
    const char* shown;
};

class KeyTypedDuringRefusal : public testing::TestWithParam<TypedAhead> {};

TEST_P(KeyTypedDuringRefusal, IsDiscarded) {
    const TypedAhead& typed = GetParam();
    Terminal terminal(prepared_game(typed.options));
    ASSERT_TRUE(await_menu(terminal));

    terminal.send(typed.key);
    ASSERT_TRUE(terminal.wait_for_text(typed.shown)) << terminal.dump();
    // The text can show while the game is still drawing. Once it sleeps in its pause, the "q" is
    // certain to arrive during the refusal and not before it.
    ASSERT_TRUE(terminal.wait_for_pausing());
    terminal.send("q");

    ASSERT_TRUE(await_menu(terminal));
    // The menu alone wouldn't prove that "q" was dropped, since it could show briefly before a
    // queued key was read. A prompt in answer to "m" shows that the game is still running.
    terminal.send("m");  // the game still takes commands
    ASSERT_TRUE(await_prompt(terminal, 20, 27, "Press any key"));
    terminal.send(" ");
    ASSERT_TRUE(await_menu(terminal));
    EXPECT_TRUE(quit_from_menu(terminal));
}

// The pauses are long enough for the test to type into them on a busy machine.
INSTANTIATE_TEST_SUITE_P(
    Refusals, KeyTypedDuringRefusal,
    testing::Values(TypedAhead{"Notice", {"--notice-ms", "1500"}, "x", "Invalid command"},
                    TypedAhead{"PopUp", {"--popup-ms", "1500"}, "R", "doesn't need any repairs"}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
