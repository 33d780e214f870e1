// Random play on the real screens: many seeds of random keys, resizes included, each game
// starting from a position drawn from a table (positions.cpp), with the state's invariants
// checked after every command and the strikes, repairs and ends of games checked as they
// happen (referee.h). A failure names the seed that repeats it and the position it began at.
//
//   quenthar_soak [--keys TOTAL] [--keys-per-seed N] [--first-seed S]
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "command_lines.h"
#include "core/game.h"
#include "core/program.h"
#include "key_feeder.h"
#include "positions.h"
#include "prepared_position.h"
#include "referee.h"
#include "screen/display.h"
#include "screen/title.h"

namespace {

using namespace quenthar;

struct Options {
    std::int64_t total_keys = 200'000;
    std::int64_t keys_per_seed = 5'000;
    std::uint64_t first_seed = 1;
};

Options parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (name == "--keys") options.total_keys = value;
        if (name == "--keys-per-seed") options.keys_per_seed = value;
        if (name == "--first-seed") options.first_seed = static_cast<std::uint64_t>(value);
    }
    return options;
}

// A long soak says how far it has come every so many keys.
constexpr std::int64_t kProgressEvery = 500'000;

// Reports go to the terminal the soak was started from, not to the game's pseudo-terminal.
FILE* report = stderr;

// The pseudo-terminal's other end, through which some keys are typed (see KeyFeeder).
int terminal_input = -1;

// Thrown when the referee has found a problem: the seed stops there.
struct SeedFailed {};

// Each seed first answers this many random command lines, as the program does before a game.
constexpr int kCommandLinesPerSeed = 16;

struct SeedResult {
    std::int64_t keys = 0;
    std::int64_t command_lines = 0;
    soak::Tally tally;
    bool failed = false;
};

// Reports the problems the referee has found, naming the seed and the position the game began
// at, and stops the seed at the first of them.
void report_problems(soak::Referee& referee, std::uint64_t seed,
                     const soak::StartingPosition& position) {
    const std::vector<std::string> problems = referee.take_problems();
    if (problems.empty()) return;
    for (const std::string& problem : problems) {
        std::fprintf(report, "seed %llu, from \"%s\": %s\n", static_cast<unsigned long long>(seed),
                     position.name, problem.c_str());
    }
    std::fprintf(report, "  the position: %s\n", soak::driver_command(position).c_str());
    throw SeedFailed{};
}

// Plays one game object from `position` until it ends or the keys run out; false on a failure.
bool play_game(std::uint64_t seed, const soak::StartingPosition& position, RandomSource& random,
               soak::KeyFeeder& feeder, SeedResult& result) {
    Game game(random);
    if (!position.introduction) {
        try {
            support::prepare_position(game, support::position_from(position.options));
        } catch (const support::UsageError& error) {
            std::fprintf(report, "position \"%s\": %s\n", position.name, error.what());
            return false;
        }
    }
    std::string problem;
    // Every fourth seed plays in plain text: the same screens, read back as lines.
    const Form form = seed % 4 == 0 ? Form::kPlain : Form::kFullScreen;
    std::unique_ptr<Display> display = Display::open(Pauses{0, 0}, problem, form);
    if (display == nullptr) {
        std::fprintf(report, "seed %llu: %s\n", static_cast<unsigned long long>(seed),
                     problem.c_str());
        return false;
    }
    soak::Referee referee(game, position.introduction);
    bool failed = false;
    auto checked = [&](auto check) {
        check();
        try {
            report_problems(referee, seed, position);
        } catch (const SeedFailed&) {
            failed = true;
            throw TerminalLost{};  // leaves the game at once
        }
    };
    display->before_key_read = [&] {
        checked([&] { referee.key_read(game, display->main_win); });
        if (!feeder.feed_next()) throw TerminalLost{};
    };
    game.on_moment = [&](const Game& played, Moment moment, std::int64_t amount) {
        checked([&] { referee.moment(played, moment, amount); });
    };
    game.after_command = [&](const Game& played) {
        checked([&] { referee.command_done(played); });
    };
    const int status = run_game_on(game, *display);
    if (!failed) {
        try {
            checked([&] { referee.finished(game, status); });
        } catch (const TerminalLost&) {
        }
    }
    result.tally += referee.tally();
    return !failed;
}

// What the program checks before its first game: the command line and the standard streams.
bool check_program_start(std::uint64_t seed) {
    std::vector<std::string> problems = soak::check_command_lines(seed, kCommandLinesPerSeed);
    for (std::string& problem : soak::check_standard_streams(seed)) problems.push_back(problem);
    for (const std::string& problem : problems) {
        std::fprintf(report, "seed %llu, before the game: %s\n",
                     static_cast<unsigned long long>(seed), problem.c_str());
    }
    return problems.empty();
}

SeedResult play_seed(std::uint64_t seed, std::int64_t keys) {
    SeededRandom game_random(seed);
    soak::KeyFeeder feeder(seed * 7919 + 1, keys, terminal_input);
    std::mt19937_64 chooser(seed);
    const auto positions = soak::starting_positions();
    SeedResult result;
    result.failed = !check_program_start(seed);
    result.command_lines = kCommandLinesPerSeed;
    while (feeder.keys_fed() < keys && !result.failed) {
        // A quit, a victory or a declined renewal starts the next game of this seed.
        const auto& position =
            positions[std::uniform_int_distribution<std::size_t>(0, positions.size() - 1)(chooser)];
        result.failed = !play_game(seed, position, game_random, feeder, result);
    }
    result.keys = feeder.keys_fed();
    return result;
}

int run_soak(const Options& options) {
    std::int64_t played = 0;
    std::int64_t command_lines = 0;
    soak::Tally tally;
    int failures = 0;
    for (std::uint64_t seed = options.first_seed; played < options.total_keys; ++seed) {
        const SeedResult result = play_seed(seed, options.keys_per_seed);
        played += result.keys;
        command_lines += result.command_lines;
        tally += result.tally;
        if (result.failed) {
            ++failures;
            std::fprintf(report,
                         "FAILED: repeat with --first-seed %llu --keys %lld --keys-per-seed %lld\n",
                         static_cast<unsigned long long>(seed),
                         static_cast<long long>(options.keys_per_seed),
                         static_cast<long long>(options.keys_per_seed));
        }
        if (result.keys == 0) break;
        if (options.total_keys > kProgressEvery &&
            played / kProgressEvery != (played - result.keys) / kProgressEvery) {
            std::fprintf(report, "soak: %lld of %lld keys, %d failing seeds so far\n",
                         static_cast<long long>(played), static_cast<long long>(options.total_keys),
                         failures);
        }
    }
    std::fprintf(report,
                 "soak: %lld keys, %lld commands, %lld games (%lld won, %lld ruined on arrival), "
                 "%lld strikes negotiated, %lld repairs, %lld lease expiries, %lld command lines, "
                 "%d failing seeds\n",
                 static_cast<long long>(played), static_cast<long long>(tally.commands),
                 static_cast<long long>(tally.games), static_cast<long long>(tally.won),
                 static_cast<long long>(tally.ruined), static_cast<long long>(tally.strikes),
                 static_cast<long long>(tally.repairs),
                 static_cast<long long>(tally.lease_expiries),
                 static_cast<long long>(command_lines), failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    const int report_fd = dup(STDERR_FILENO);
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenCols;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        std::perror("openpty");
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        // The game's terminal; the soak keeps its other end to type some keys for real.
        if (login_tty(slave) != 0) std::_Exit(1);
        terminal_input = master;
        report = fdopen(report_fd, "w");
        setvbuf(report, nullptr, _IOLBF, 0);
        setenv("TERM", "xterm-256color", 1);
        int status = 0;
        {
            const ConsoleTitle title(
                "Quenthar");  // the soak's run starts and ends as the program's
            status = run_soak(options);
        }
        std::exit(status);
    }
    close(slave);
    // The game's screens go to the pseudo-terminal; drain them so that it never blocks.
    char buffer[65536];
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::fprintf(stderr, "soak: the game process died (signal %d)\n", WTERMSIG(status));
    return 1;
}
