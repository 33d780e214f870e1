// Every screen, prompt, pop-up and notice says what it is: the game announces its name once it
// is drawn and the game is about to wait on it, once per showing, in the order the player
// meets them. A resize that keeps the board announces nothing; the request to enlarge the
// terminal is announced, and so is the screen the player comes back to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// Text that stands on the board (at its place in a larger terminal) as a screen is announced.
struct Mark {
    // Row and column count from the board's top-left corner, not the terminal's; the test adds the
    // centring offset before it looks.
    int row;
    int col;
    std::string text;
};

// A name announced, and what the screen then shows.
struct Shown {
    // Not explicit on purpose of use: a bare string such as "port-menu" in a step's list converts
    // to a Shown without a mark, and then only the announcement is checked, not the screen's text.
    Shown(const char* screen, std::optional<Mark> mark = std::nullopt)
        : name(screen), shows(std::move(mark)) {}
    std::string name;
    std::optional<Mark> shows;
};

// Rows come first, in the order Terminal::resize takes them.
struct Size {
    int rows;
    int cols;
};

// Keys pressed (or a resize), then the names announced after them.
struct Step {
    // Sent as one string, so "2\r" is a digit and Enter in one step. Empty in a journey's first
    // step, which only waits for what the start of the game announces. Not sent at all when
    // `resize` is set.
    std::string keys;
    // In the order they must come. Empty means that the step must announce nothing, which is
    // checked just as strictly.
    std::vector<Shown> names;
    std::optional<Size> resize;
};

// One game from start to end: each step begins on the screen where the step before it left off, so
// steps can't be reordered or dropped on their own.
struct Journey {
    std::string name;
    std::vector<std::string> options;  // of the test driver
    std::vector<Step> steps;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the journey's name where
// it describes the parameter.
void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

// A scratch file the test driver appends the names to.
class ScreenLog {
public:
    // mkstemp replaces the six X's in place with the name it chose, so it needs a writable buffer,
    // and `path_` can be taken from `pattern` only after the call. The descriptor is closed at
    // once because both the driver and names() go by the path.
    ScreenLog() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quenthar-screens-XXXXXX").string();
        const int file = mkstemp(pattern.data());
        if (file >= 0) close(file);
        path_ = pattern;
    }
    // The object owns the file, which is why copying is deleted: a copy's destructor would remove
    // the log while the other object still reads it.
    ~ScreenLog() { std::filesystem::remove(path_); }
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;

    const std::string& path() const { return path_; }
    // Opens the file afresh and reads it from the start on each call, so a later call also sees
    // the names appended since. A file that can't be opened gives an empty list.
    std::vector<std::string> names() const {
        std::ifstream in(path_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    std::string path_;
};

// Puts the names on one line for the failure messages, so that the announced and expected lists
// can be compared one above the other.
std::string joined(const std::vector<std::string>& names) {
    std::ostringstream out;
    for (const std::string& name : names) out << name << ' ';
    return out.str();
}

// The driver stops after each name it logs: the screen is then exactly what the game had
// written when it announced the name.
testing::AssertionResult await_announcement(Terminal& terminal, const ScreenLog& log,
                                            const std::vector<std::string>& expected) {
    // A game that has ended also stops the wait; otherwise a crash would be reported only after
    // the whole timeout.
    if (terminal.wait_until([&] { return terminal.stopped() || !terminal.running(); },
                            kDefaultTimeout, milliseconds{2})) {
        // The emulator takes in the output before the caller compares the screen with its mark.
        terminal.catch_up();
        // Compares the whole log since the start, not just its last line: a name that is missing,
        // repeated or out of order fails here, as does an extra one.
        if (log.names() == expected) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "announced: " << joined(log.names()) << "\nexpected:  " << joined(expected) << "\n"
           << terminal.dump();
}

// The game waits for a key, or has ended, with no name announced beyond `expected`.
testing::AssertionResult waits_announcing_no_more(Terminal& terminal, const ScreenLog& log,
                                                  const std::vector<std::string>& expected) {
    // The result is not used, since a timeout is judged by the check below like the other
    // outcomes. A stopped game ends the wait because a stop here means one more announcement,
    // which can be reported at once.
    terminal.wait_until(
        [&] { return terminal.reading_input() || terminal.stopped() || !terminal.running(); },
        kDefaultTimeout, milliseconds{2});
    // A stop fails the step even if the log matches, as the game is then held at an announcement
    // rather than waiting for a key.
    if (log.names() == expected && !terminal.stopped()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "announced: " << joined(log.names()) << "\nexpected:  " << joined(expected) << "\n"
           << terminal.dump();
}

// A step is either keys or a resize: when a size is given, `keys` is ignored.
void act(Terminal& terminal, const Step& step) {
    if (!step.resize.has_value()) {
        terminal.send(step.keys);
        return;
    }
    terminal.catch_up();
    terminal.resize(step.resize->rows, step.resize->cols);
}

class ScreenNames : public testing::TestWithParam<Journey> {};

// Each step acts once, then handles its names one by one: wait for the driver to stop, check the
// screen while it is held, let it go on. After the last name the game must wait for a key or end
// without another announcement.
TEST_P(ScreenNames, AreAnnouncedAsEachScreenShows) {
    const Journey& journey = GetParam();
    ScreenLog log;
    std::vector<std::string> options = journey.options;
    // The log and the stops go together: the log tells which names came, the stops hold the screen
    // still for each of them.
    options.insert(options.end(), {"--screen-log", log.path(), "--stop-at-screens"});
    Terminal terminal(prepared_game(options));
    // Grows over the whole journey and is never cleared, because the log also keeps the names of
    // earlier steps.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < journey.steps.size(); ++i) {
        const Step& step = journey.steps[i];
        // Adds the step's index and keys to a failure below, since the same assertions run for
        // each step of each journey.
        SCOPED_TRACE("step " + std::to_string(i) + " (keys \"" + step.keys + "\")");
        act(terminal, step);
        for (const Shown& shown : step.names) {
            expected.push_back(shown.name);
            // Fatal, because without the expected stop neither the mark nor the following steps
            // would mean anything.
            ASSERT_TRUE(await_announcement(terminal, log, expected));
            if (shown.shows.has_value()) {
                // Taken from the present size, so marks follow a resize: at 27 x 81 (rows x
                // columns) top is 1 and left is 0, and a mark at (17, 20) is looked for at (18,
                // 20). Below 25 x 80 the offsets can turn negative (20 rows give -2), so the
                // "too-small" steps carry no mark.
                const int top = (terminal.rows() - 25) / 2;
                const int left = (terminal.cols() - 80) / 2;
                // Not fatal: a wrong text is reported, and the game is still resumed so that the
                // rest of the journey is checked too.
                EXPECT_TRUE(shows_text(terminal, top + shown.shows->row, left + shown.shows->col,
                                       shown.shows->text))
                    << "as " << shown.name << " is announced";
            }
            // Resumes the stopped driver. Without it the next wait would find the game still
            // stopped at this name, with the next one never logged.
            terminal.send_signal(SIGCONT);
        }
        ASSERT_TRUE(waits_announcing_no_more(terminal, log, expected));
    }
}

// Ends most journeys. It expects no names, so leaving the game must announce nothing.
const Step kQuit{"q", {}, std::nullopt};
// Holds only while the ship is at Sol; journeys that reach the menu at another port give that
// port's title instead.
const Mark kMenu{0, 27, "[Welcome to Sol]"};
const Mark kStarMap{0, 27, "[Starports]"};
const Mark kDestinationPrompt{17, 20, "Select target star system by number: "};
// Shared by the two lease journeys, which differ in the credits they add: with 5100000 the
// purchase leads to the offer to renew, with 2099999 to the question whether to play again.
const std::vector<std::string> kLeaseAtLalande{
    "--port", "0", "--lease-time", "1.998", "--game-time", "1.998", "--lot", "0:4:10:100000:100"};

// Leaves `resize` empty, so that act() sends the keys.
Step step(std::string keys, std::vector<Shown> names) {
    return Step{std::move(keys), std::move(names), std::nullopt};
}

// The arguments are rows, then columns: resize(30, 100, {}) is a terminal 100 columns wide, in
// which the board stands at row 2, column 10.
Step resize(int rows, int cols, std::vector<Shown> names) {
    return Step{"", std::move(names), Size{rows, cols}};
}

// The text's first cell, one row and one column inside the frame's corner at (10, 20).
Mark popup(std::string text) { return Mark{11, 21, std::move(text)}; }

// Takes `left` by value, so that adding a journey's own options leaves the shared constant as it
// is.
std::vector<std::string> operator+(std::vector<std::string> left,
                                   const std::vector<std::string>& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// A name with a mark checks the screen as well; a bare name checks only the announcement. The
// escape sequence \x1bOA is an arrow key: its three bytes must give one notice, not three. At the
// destination prompt, typing and erasing announce nothing. In the last journey the names are
// port-menu, destination, too-small, destination, popup, port-menu: the 12 typed before the
// resizes must still stand after the prompt, and Enter alone then brings the pop-up.
INSTANTIATE_TEST_SUITE_P(
    Journeys, ScreenNames,
    testing::Values(
        Journey{"IntroductionThenMenu",
                {"--intro"},
                {step("", {{"introduction", Mark{2, 25, "Welcome to Quenthar"}}}),
                 step(" ", {{"introduction", Mark{2, 25, "Starport Trade Classification"}}}),
                 step(" ", {{"port-menu", kMenu}}), kQuit}},
        Journey{"InvalidKeysEachANoticeThenTheMenu",
                {},
                {step("", {{"port-menu", kMenu}}),
                 step("x", {{"notice", Mark{3, 27, "Invalid command"}}, {"port-menu", kMenu}}),
                 step("\x1bOA", {{"notice", Mark{3, 27, "Invalid command"}}, "port-menu"}), kQuit}},
        Journey{"StarMap",
                {},
                {step("", {"port-menu"}), step("M", {{"star-map", Mark{20, 27, "Press any key"}}}),
                 step(" ", {{"port-menu", kMenu}}), kQuit}},
        Journey{
            "PurchaseWithItsPopup",
            {"--lot", "0:3:5:40000:40"},
            {step("", {"port-menu"}),
             step("B", {{"buy", Mark{17, 17, "Select lot to purchase by number: "}}}),
             step("1", {{"popup", popup("Thank you for your purchase!")}, {"port-menu", kMenu}}),
             kQuit}},
        Journey{
            "RefusalBeforeTheBuyScreen",
            {"--empty-lot", "0", "--empty-lot", "1", "--empty-lot", "2", "--empty-lot", "3",
             "--empty-lot", "4", "--empty-lot", "5", "--empty-lot", "6", "--empty-lot", "7"},
            {step("", {"port-menu"}),
             step("B", {{"popup", popup("All cargo in port has been sold")}, "port-menu"}), kQuit}},
        Journey{"TripWithTypedDestination",
                {},
                {step("", {"port-menu"}), step("T", {{"destination", kDestinationPrompt}}),
                 step("2", {}), step("\x7f", {}),
                 step("2\r", {{"arrival-report", Mark{20, 20, "Press any key to enter"}}}),
                 step(" ", {{"port-menu", Mark{0, 27, "[Welcome to Alpha Centauri]"}}}), kQuit}},
        Journey{"NoSuchStarport",
                {},
                {step("", {"port-menu"}), step("T", {"destination"}),
                 step("12\r", {{"popup", popup("Invalid selection")}, "port-menu"}), kQuit}},
        Journey{
            "ManifestThenSale",
            {"--bay", "0:0:10:1000:100:1"},
            {step("", {"port-menu"}), step("L", {{"manifest", Mark{20, 20, "Press any key"}}}),
             step(" ", {"port-menu"}),
             step("S", {{"sell", Mark{20, 17, "Select cargo bay to sell: "}}}),
             step("1\r", {{"popup", popup("Thank you for your business")}, "port-menu"}), kQuit}},
        Journey{"ShipScreens",
                {"--damage", "50"},
                {step("", {"port-menu"}),
                 step("I", {{"ship-status", Mark{20, 25, "Press the any key"}}}),
                 step(" ", {"port-menu"}),
                 step("U", {{"shipyard", Mark{17, 17, "Which upgrade would you like: "}}}),
                 step("1", {{"popup", popup("Ship already has that package")}, "port-menu"}),
                 step("R", {{"drydock", Mark{8, 30, "Repair Ship? (Y/N)"}}}),
                 step("n", {{"port-menu", kMenu}}), kQuit}},
        // A repair of 10 % damage costs a quarter of 100,000,000 credits; what is left is 150
        // salaries of 500,000, and with a roll range of 1 the crew strikes.
        Journey{"StrikeAndNegotiation",
                {"--credits", "100000000", "--damage", "10", "--roll-range", "1"},
                {step("", {"port-menu"}), step("R", {"drydock"}),
                 step("y", {{"popup", popup("Your ship has been repaired")},
                            {"strike", popup("The crew has gone on strike!")},
                            {"negotiation", Mark{6, 10, "Enter your counter-offer: "}}}),
                 step("1\r", {{"popup", popup("Offer Rejected!")}, "negotiation"}),
                 step("9999999\r", {{"popup", popup("Offer Accepted!")}, {"port-menu", kMenu}}),
                 kQuit}},
        Journey{"Victory",
                {"--credits", "999999000", "--salary", "2000000000", "--bay", "0:0:10:1000:100:1"},
                {step("", {"port-menu"}), step("S", {"sell"}),
                 step("1\r", {"popup", {"victory", Mark{0, 27, "YOU WIN!!!"}}}), step(" ", {})}},
        // A purchase uses the last 0.003 years of the lease, at Lalande 21185.
        Journey{"LeaseRenewed",
                kLeaseAtLalande + std::vector<std::string>{"--credits", "5100000"},
                {step("", {"port-menu"}), step("B", {"buy"}),
                 step("1", {"popup", {"lease", Mark{10, 20, "Renew your lease? (Y/N)"}}}),
                 step("y", {{"port-menu", Mark{0, 27, "[Welcome to Lalande 21185]"}}}), kQuit}},
        Journey{"LeaseRunsOutForGood",
                kLeaseAtLalande + std::vector<std::string>{"--credits", "2099999"},
                {step("", {"port-menu"}), step("B", {"buy"}),
                 step("1", {"popup", {"play-again", Mark{10, 20, "Play Again? (Y/N)"}}}),
                 step("y", {{"port-menu", kMenu}}), kQuit}},
        Journey{"GameOverAndAFreshGame",
                {"--credits", "1000"},
                {step("", {"port-menu"}), step("T", {"destination"}),
                 step("2\r", {{"game-over", Mark{12, 20, "Play Again? (Y/N)"}}}),
                 step("y", {{"port-menu", kMenu}}), kQuit}},
        // A larger terminal shows the same screen, centred: nothing new is announced. Too
        // small, the request is what shows; back at 80 x 25 the screen is announced again.
        Journey{
            "ResizesAtTheStarMap",
            {},
            {step("", {"port-menu"}), step("M", {"star-map"}), resize(30, 100, {}),
             resize(20, 60, {"too-small"}), resize(24, 80, {}),
             resize(25, 80, {{"star-map", kStarMap}}), step(" ", {{"port-menu", kMenu}}), kQuit}},
        Journey{"ResizesAtTheDestinationPrompt",
                {},
                {step("", {"port-menu"}), step("T", {"destination"}), step("12", {}),
                 resize(26, 90, {}), resize(10, 40, {"too-small"}),
                 resize(27, 81,
                        {{"destination", Mark{17, 20, "Select target star system by number: 12"}}}),
                 step("\r", {"popup", {"port-menu", kMenu}}), kQuit}}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
