// The same game, held to it: seeded key sequences played both ways in the test driver, on the
// full screen and in plain text. After every key both games have the same state (the driver's
// state line: balance, clocks, hold, market, starport, random draws so far...), and every text
// the full screen shows stands in the plain form's reading of that screen, in reading order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_screen.h"

namespace quenthar::e2e {
namespace {

// A file in the temporary directory that goes with the test.
class ScratchFile {
public:
    explicit ScratchFile(const char* what) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("quenthar-" + std::string(what) + "-XXXXXX"))
                .string();
        const int file = mkstemp(pattern.data());
        if (file >= 0) close(file);
        path_ = pattern;
    }
    ~ScratchFile() { std::filesystem::remove(path_); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }
    std::string contents() const {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
};

// Keys a player presses, each as often as it stands here: the commands, the digits of lots,
// bays, starports and packages, "a" for all, answers, Enter, Backspace, cursor keys (left
// erases at a prompt), a space and a letter that is no command. Q is left out: it would end the
// run at once. A lone Escape is too: the key after it would reach curses while it still waits to
// see whether the Escape begins a sequence, and what it makes of the two depends on the timing.
const std::vector<std::string> kKeys{"b",    "b",      "s",      "s", "l", "m", "t", "t",  "i",
                                     "u",    "r",      "1",      "2", "3", "4", "5", "6",  "7",
                                     "8",    "9",      "1",      "2", "a", "y", "n", "\r", "\r",
                                     "\x7f", "\x1bOA", "\x1bOD", " ", "x", "0"};

// A small generator of our own, so the sequences are the same with every standard library.
std::vector<std::string> key_sequence(std::uint64_t seed, int count) {
    std::vector<std::string> keys;
    std::uint64_t state = seed * 0x9e3779b97f4a7c15ULL + 1;
    for (int i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        keys.push_back(kKeys[(state >> 33) % kKeys.size()]);
    }
    return keys;
}

bool is_frame(const std::string& cell) {
    // U+2500..U+259F: box drawing and block elements, E2 94 80 .. E2 96 9F in UTF-8.
    return cell.size() == 3 && static_cast<unsigned char>(cell[0]) == 0xe2 &&
           static_cast<unsigned char>(cell[1]) >= 0x94 &&
           static_cast<unsigned char>(cell[1]) <= 0x96;
}

// The texts of one row of the full screen, left to right: runs of words parted by single
// blanks; two blanks or a frame character end a text. A bracketed title is its words.
std::vector<std::string> row_texts(const Terminal& terminal, int row) {
    std::vector<std::string> texts;
    std::string text;
    int blanks = 0;
    auto finish = [&] {
        if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
            text = text.substr(1, text.size() - 2);
        }
        if (!text.empty()) texts.push_back(text);
        text.clear();
    };
    for (int col = 0; col < terminal.cols(); ++col) {
        const std::string cell = terminal.cell(row, col).text;
        if (is_frame(cell)) {
            finish();
            blanks = 0;
        } else if (cell == " " || cell.empty()) {
            if (++blanks == 2) finish();
        } else {
            if (blanks == 1 && !text.empty()) text += ' ';
            blanks = 0;
            text += cell;
        }
    }
    finish();
    return texts;
}

// The row of the prompt the game waits at: where the player types, the cursor shows at it;
// elsewhere it is the continuation prompt in reverse video, or else the question on the
// screen's last line. The port menu has none: -1.
int prompt_row_of(const Terminal& terminal, bool at_menu) {
    if (terminal.cursor_visible()) return terminal.cursor().row;
    if (at_menu) return -1;
    int last_text = -1;
    for (int row = 21; row > 0; --row) {
        bool any = false;
        bool all_reverse = true;
        for (int col = 0; col < terminal.cols(); ++col) {
            const Cell cell = terminal.cell(row, col);
            if (cell.text == " " || cell.text.empty() || is_frame(cell.text)) continue;
            any = true;
            all_reverse = all_reverse && cell.reverse;
        }
        if (any && all_reverse) return row;
        if (any && last_text < 0) last_text = row;
    }
    return last_text;
}

// Every text of rows [first, last) of the full screen in reading order: row by row, the
// prompt's row last, below the status rows.
std::vector<std::string> screen_texts(const Terminal& terminal, bool at_menu, int first = 0,
                                      int last = 25) {
    const int prompt_row = prompt_row_of(terminal, at_menu);
    std::vector<std::string> texts;
    for (int row = first; row < last && row < terminal.rows(); ++row) {
        if (row == prompt_row) continue;
        for (const std::string& text : row_texts(terminal, row)) texts.push_back(text);
    }
    if (prompt_row >= first && prompt_row < last) {
        for (const std::string& text : row_texts(terminal, prompt_row)) texts.push_back(text);
    }
    return texts;
}

// The plain output as a reader's terminal keeps it: line ends as "\n", the erase echo applied.
std::string as_read(const std::string& output) {
    std::string text;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r') continue;
        if (output.compare(i, 3, "\b \b") == 0) {
            if (!text.empty() && text.back() != '\n') text.pop_back();
            i += 2;
            continue;
        }
        text += output[i];
    }
    return text;
}

// The readings of screens so far: each begins after an empty line.
std::vector<std::string> readings(const std::string& said) {
    const std::string text = "\n" + said;  // the first reading's empty line is the first line
    std::vector<std::string> found;
    std::size_t start = 0;
    for (;;) {
        const std::size_t gap = text.find("\n\n", start);
        found.push_back(text.substr(start, gap == std::string::npos ? gap : gap + 1 - start));
        if (gap == std::string::npos) return found;
        start = gap + 2;
    }
}

// The text with ", " read as " ": a heading of a table may be parted from the next by a comma
// in the plain form where the full screen has one blank ("Tonnage Price").
std::string without_commas(std::string text) {
    for (std::size_t at; (at = text.find(", ")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// Where the texts stand in `reading` in this order; the first missing one otherwise.
std::optional<std::string> first_missing(const std::vector<std::string>& texts,
                                         const std::string& reading) {
    const std::string read = without_commas(reading);
    std::size_t at = 0;
    for (const std::string& text : texts) {
        const std::string wanted = without_commas(text);
        const std::size_t found = read.find(wanted, at);
        if (found == std::string::npos) return text;
        at = found + wanted.size();
    }
    return std::nullopt;
}

std::string last_line(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    std::string last;
    while (std::getline(lines, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

// The plain form's reading has every text of the full screen in order. Back at an unchanged
// port menu it says the title and the status only: the menu's other texts then stand in the
// last reading that said the menu in full.
testing::AssertionResult same_screen(const Terminal& full, bool at_menu, const std::string& plain) {
    const std::vector<std::string> texts = screen_texts(full, at_menu);
    const std::vector<std::string> said = readings(as_read(plain));
    const std::optional<std::string> missing = first_missing(texts, said.back());
    if (!missing.has_value()) return testing::AssertionSuccess();
    if (at_menu && said.size() > 1) {
        // The title and the status rows now, the commands as last said in full.
        std::vector<std::string> brief = screen_texts(full, true, 0, 1);
        for (const std::string& text : screen_texts(full, true, 22, 25)) brief.push_back(text);
        const std::vector<std::string> commands = screen_texts(full, true, 1, 22);
        const std::string title = said.back().substr(0, said.back().find('\n'));
        for (auto reading = said.rbegin() + 1; reading != said.rend(); ++reading) {
            const bool menu_in_full =
                reading->rfind(title + "\n", 0) == 0 && reading->find("Quit") != std::string::npos;
            if (!menu_in_full) continue;
            if (!first_missing(brief, said.back()).has_value() &&
                !first_missing(commands, *reading).has_value()) {
                return testing::AssertionSuccess();
            }
            break;
        }
    }
    return testing::AssertionFailure()
           << "the plain form did not say \"" << *missing << "\"; the full screen:\n"
           << full.dump() << "the plain form's reading:\n"
           << said.back();
}

// The states the game waited in, in order; a wait taken up again (after a signal, a key the
// plain form takes) repeats the same state, which counts once.
std::vector<std::string> states_of(const ScratchFile& file) {
    std::istringstream lines(file.contents());
    std::vector<std::string> states;
    std::string line;
    while (std::getline(lines, line)) {
        if (states.empty() || states.back() != line) states.push_back(line);
    }
    return states;
}

// How many waits for a key the game has begun: one state line each.
std::size_t waits_begun(const ScratchFile& file) {
    const std::string text = file.contents();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct SeededRun {
    const char* name;
    std::uint64_t seed;
    std::vector<std::string> position;  // the driver's options for the starting position
};

class SameGame : public testing::TestWithParam<SeededRun> {};

TEST_P(SameGame, OnTheFullScreenAndInPlainText) {
    const SeededRun& run = GetParam();
    ScratchFile full_states("full-states");
    ScratchFile plain_states("plain-states");
    ScratchFile screens("full-screens");
    std::vector<std::string> options = run.position;
    options.push_back("--seed");
    options.push_back(std::to_string(run.seed));
    std::vector<std::string> full_options = options;
    for (const std::string& option : {std::string("--state-file"), full_states.path(),
                                      std::string("--screen-log"), screens.path()}) {
        full_options.push_back(option);
    }
    std::vector<std::string> plain_options = options;
    for (const std::string& option :
         {std::string("--plain"), std::string("--state-file"), plain_states.path()}) {
        plain_options.push_back(option);
    }
    Terminal full(prepared_game(full_options));
    Terminal plain(prepared_game(plain_options));

    const std::vector<std::string> keys = key_sequence(run.seed, 200);
    std::size_t full_waits_before = 0;
    std::size_t plain_waits_before = 0;
    std::set<std::string> screens_seen;
    for (std::size_t k = 0; k <= keys.size(); ++k) {
        // The game has taken the key and waits for the next one: it has begun a new wait (each
        // wait writes a state line first) and sleeps in it. A key sent any sooner could come
        // while it is still busy and be dropped as typed ahead, in one game and not the other.
        const bool full_waits = full.wait_until(
                                    [&] {
                                        return waits_begun(full_states) > full_waits_before &&
                                               (full.reading_input() || !full.running());
                                    },
                                    kDefaultTimeout, milliseconds{5}) ||
                                !full.running();
        const bool plain_waits = plain.wait_until(
                                     [&] {
                                         return waits_begun(plain_states) > plain_waits_before &&
                                                (plain.reading_input() || !plain.running());
                                     },
                                     kDefaultTimeout, milliseconds{5}) ||
                                 !plain.running();
        ASSERT_TRUE(full_waits && plain_waits) << "key " << k;
        full.catch_up();
        plain.catch_up();
        const std::string after = k == 0 ? "at the start" : "after key " + std::to_string(k);
        ASSERT_EQ(full.running(), plain.running()) << after;
        ASSERT_EQ(states_of(full_states), states_of(plain_states)) << after;
        if (!full.running()) {
            EXPECT_EQ(full.wait_for_exit(), plain.wait_for_exit());
            break;
        }
        const std::string screen = last_line(screens.contents());
        screens_seen.insert(screen);
        const bool at_menu = screen == "port-menu";
        ASSERT_TRUE(same_screen(full, at_menu, plain.output())) << after;
        if (k < keys.size()) {
            full_waits_before = waits_begun(full_states);
            plain_waits_before = waits_begun(plain_states);
            full.send(keys[k]);
            plain.send(keys[k]);
        }
    }
    // A run that stuck on one screen would hold the two forms to little.
    EXPECT_GE(screens_seen.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SameGame,
    testing::Values(
        SeededRun{"Introduction", 1, {"--intro"}}, SeededRun{"NewGame", 2, {}},
        SeededRun{"Trader", 3, {"--credits", "40000000"}},
        SeededRun{"DamagedAndPoor", 4, {"--damage", "45", "--credits", "900000"}},
        SeededRun{"StrikeProne", 5, {"--credits", "300000000", "--salary", "1000"}},
        SeededRun{"LeaseRunningOut", 6, {"--lease-time", "1.9", "--credits", "2500000"}},
        SeededRun{"NearVictory", 7, {"--credits", "999000000"}},
        SeededRun{"Seller",
                  9,
                  {"--bay", "0:3:10:50000:100:2", "--bay", "3:8:5:900000:120:6", "--bay",
                   "7:20:30:60000:80:1", "--credits", "5000000"}},
        SeededRun{"FullerHold", 8, {"--bay", "0:3:10:50000:100:2", "--bay", "1:5:20:80000:90:4"}}),
    ByName{});

}  // namespace
}  // namespace quenthar::e2e
