// Runs the real game from a prepared position, for the end-to-end tests: the same turn loop,
// screens and terminal handling as the shipped program, with a chosen random source, short
// pauses and a state set up from the command line.
//
//   --seed N              seed of the random source (default 1, so runs repeat)
//   --script R1,R2,...    the random source returns these numbers (each 0..32767) in order,
//                         then goes on with the generator seeded by --seed
//   --play-script R1,...  the same, but from the prepared position on: the draws of setting
//                         up the game (roll_range, markets) come first from --script or the
//                         seeded generator, then these numbers feed play (strike tests,
//                         salary demands, ...); without --intro only
//   --popup-ms N          how long a pop-up message stays (default 0)
//   --notice-ms N         how long the invalid-command notice stays (default 0)
//   --screen-log PATH     append the name of every screen that shows to the file PATH, one a
//                         line, as the game announces it
//   --stop-at-screens     with --screen-log: stop (SIGSTOP) after writing each name, so that
//                         a test sees the screen as it was announced; SIGCONT goes on
//   --intro               start as the shipped program does, with a new game and, while
//                         --games-played is 0, the introduction; other state options are
//                         then overwritten by the new game
//   --plain               play in plain text, as quenthar --plain
//   --state-file PATH     after every key the game reads, append a line with the game's
//                         state to PATH (the differential test compares two runs by it)
//
// Without --intro the game is set up as a new game at Sol (roll_range, then Sol's market are
// drawn) and then changed by the position options of tests/support/prepared_position.h
// (--credits, --damage, --salary, --port, --bay, --lot, ...).
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/program.h"
#include "prepared_position.h"
#include "screen/display.h"

namespace {

using quenthar::Game;
using quenthar::support::split;
using quenthar::support::UsageError;
using quenthar::support::whole_number;

constexpr int kUsageError = 64;

// Numbers from a list first, then from a seeded generator.
class ScriptedRandom final : public quenthar::RandomSource {
public:
    ScriptedRandom(std::vector<int> script, std::uint64_t seed)
        : script_(std::move(script)), fallback_(seed) {}
    int next() override {
        ++draws_;
        if (position_ < script_.size()) return script_[position_++];
        return fallback_.next();
    }
    std::uint64_t draws() const { return draws_; }
    // Replaces what is left of the script: these numbers come next.
    void continue_with(std::vector<int> script) {
        script_ = std::move(script);
        position_ = 0;
    }

private:
    std::vector<int> script_;
    std::size_t position_ = 0;
    std::uint64_t draws_ = 0;
    quenthar::SeededRandom fallback_;
};

// The game's state as one line: every field a rule reads or writes, the hold, the port's lots
// and the number of random draws so far.
std::string state_line(const Game& game, std::uint64_t draws) {
    const quenthar::GameState& state = game.state;
    // The clocks and the distance in hexadecimal: exact, so that no difference hides.
    auto exact = [](float value) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
        return std::string(text);
    };
    std::string line =
        "credits " + std::to_string(state.credits) + " time " + exact(state.game_time) + " lease " +
        exact(state.lease_time) + " free " + std::to_string(state.free_bays) + " distance " +
        exact(state.total_distance) + " salary " + std::to_string(state.crew_salary) + " damage " +
        std::to_string(state.hull_damage) + " lots " + std::to_string(state.lots_left) + " port " +
        std::to_string(state.current_port) + " engine " + std::to_string(state.engine) + " phase " +
        std::to_string(state.phase) + " quit " + std::to_string(state.quit_flag) + " games " +
        std::to_string(state.games_played) + " draws " + std::to_string(draws);
    auto add_lots = [&line](const char* name, const auto& lots) {
        line += std::string(" ") + name;
        for (const quenthar::CargoLot& lot : lots) {
            line += " " + std::to_string(lot.commodity) + ":" + std::to_string(lot.tons) + ":" +
                    std::to_string(lot.value) + ":" + std::to_string(lot.percent);
        }
    };
    add_lots("bays", game.cargo_bays);
    add_lots("market", game.port_lots);
    return line + "\n";
}

// Appends the state line to the file before every key the game reads.
void record_states(quenthar::Display& display, const Game& game, const ScriptedRandom& random,
                   const std::string& path) {
    display.before_key_read = [&game, &random, path] {
        if (std::FILE* file = std::fopen(path.c_str(), "a")) {
            const std::string line = state_line(game, random.draws());
            std::fputs(line.c_str(), file);
            std::fclose(file);
        }
    };
}

std::vector<int> random_numbers(const std::string& text) {
    std::vector<int> numbers;
    for (const std::string& part : split(text, ',')) {
        numbers.push_back(static_cast<int>(whole_number(part, 0, quenthar::kRandomLimit - 1)));
    }
    return numbers;
}

struct Options {
    std::uint64_t seed = 1;
    std::optional<std::vector<int>> script;
    std::optional<std::vector<int>> play_script;
    quenthar::Pauses pauses{0, 0};
    bool intro = false;
    bool plain = false;
    std::string state_file;
    std::optional<std::string> screen_log;
    bool stop_at_screens = false;
    quenthar::support::Position position;
};

Options read_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--intro") {
            options.intro = true;
            continue;
        }
        if (name == "--plain") {
            options.plain = true;
            continue;
        }
        if (name == "--stop-at-screens") {
            options.stop_at_screens = true;
            continue;
        }
        if (i + 1 >= argc) throw UsageError("missing value for " + name);
        const std::string value = argv[++i];
        if (name == "--seed") {
            options.seed = static_cast<std::uint64_t>(whole_number(value, 0, INT64_MAX));
        } else if (name == "--script") {
            options.script = random_numbers(value);
        } else if (name == "--state-file") {
            options.state_file = value;
        } else if (name == "--play-script") {
            options.play_script = random_numbers(value);
        } else if (name == "--popup-ms") {
            options.pauses.popup_ms = static_cast<int>(whole_number(value, 0, 60'000));
        } else if (name == "--screen-log") {
            options.screen_log = value;
        } else if (name == "--notice-ms") {
            options.pauses.notice_ms = static_cast<int>(whole_number(value, 0, 60'000));
        } else {
            quenthar::support::add_option(options.position, name, value);
        }
    }
    return options;
}

// Each name goes out in one write as it is announced, so a test that sees the screen drawn
// finds its name in the file.
void log_screens(quenthar::Display& display, const std::string& path, bool stop) {
    const int log = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (log < 0) {
        std::perror(path.c_str());
        std::exit(kUsageError);
    }
    display.screen_listeners.emplace_back([log, stop](quenthar::ScreenName screen) {
        const std::string line = std::string(quenthar::name_of(screen)) + "\n";
        if (write(log, line.data(), line.size()) < 0) std::abort();
        if (stop) raise(SIGSTOP);
    });
}

void prepare(Game& game, const Options& options) {
    if (options.intro) {
        for (const auto& [name, value] : options.position.changes) {
            if (name == "--games-played") quenthar::support::apply_option(game, name, value);
        }
        return;  // phase 0: the program starts with a new game
    }
    quenthar::support::prepare_position(game, options.position);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");  // as the shipped program: the user's thousands separator
    Options options;
    try {
        options = read_options(argc, argv);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quenthar_test_driver: %s\n", error.what());
        return kUsageError;
    }
    ScriptedRandom random(options.script.value_or(std::vector<int>{}), options.seed);
    Game game(random);
    try {
        prepare(game, options);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quenthar_test_driver: %s\n", error.what());
        return kUsageError;
    }
    if (options.play_script.has_value()) random.continue_with(*options.play_script);
    const quenthar::Form form =
        options.plain ? quenthar::Form::kPlain : quenthar::Form::kFullScreen;
    std::string problem;
    std::unique_ptr<quenthar::Display> display =
        quenthar::Display::open(options.pauses, problem, form);
    if (display == nullptr) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return quenthar::kExitNoDisplay;
    }
    if (!options.state_file.empty()) record_states(*display, game, random, options.state_file);
    if (options.screen_log.has_value()) {
        log_screens(*display, *options.screen_log, options.stop_at_screens);
    }
    return quenthar::run_game_on(game, *display);
}
