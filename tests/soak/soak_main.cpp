// Random play on the real screens: many seeds of random keys, resizes included, with the
// state's invariants checked after every command. A failure names the seed that repeats it.
//
//   quenthar_soak [--keys TOTAL] [--keys-per-seed N] [--first-seed S]
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/program.h"
#include "data/engines.h"
#include "invariants.h"
#include "key_feeder.h"
#include "screen/display.h"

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

struct SeedResult {
    std::int64_t keys = 0;
    std::int64_t commands = 0;
    std::int64_t games = 0;
    bool failed = false;
};

// Checks the invariants after every command; the engine may only rise within one game.
struct Checker {
    std::uint64_t seed;
    std::int32_t games_played = -1;
    std::int16_t engine = 0;
    bool failed = false;
    std::int64_t commands = 0;

    void operator()(const Game& game) {
        ++commands;
        if (game.state.games_played != games_played) {
            games_played = game.state.games_played;
            engine = game.state.engine;
        }
        auto broken = soak::broken_invariants(game);
        if (game.state.engine < engine) broken.push_back("engine fell within a game");
        engine = game.state.engine;
        for (const std::string& problem : broken) {
            std::fprintf(report, "seed %llu: %s\n", static_cast<unsigned long long>(seed),
                         problem.c_str());
        }
        if (!broken.empty()) {
            failed = true;
            throw TerminalLost{};  // stop this seed at the first broken state
        }
    }
};

SeedResult play_seed(std::uint64_t seed, std::int64_t keys) {
    SeededRandom game_random(seed);
    soak::KeyFeeder feeder(seed * 7919 + 1, keys);
    Checker checker{seed};
    SeedResult result;
    while (feeder.keys_fed() < keys && !checker.failed) {
        Game game(game_random);  // a quit starts the next game of this seed
        std::string problem;
        std::unique_ptr<Display> display = Display::open(Pauses{0, 0}, problem);
        if (display == nullptr) {
            std::fprintf(report, "seed %llu: %s\n", static_cast<unsigned long long>(seed),
                         problem.c_str());
            result.failed = true;
            return result;
        }
        display->before_key_read = [&] {
            if (!feeder.feed_next()) throw TerminalLost{};
        };
        checker.games_played = -1;  // a new game object: the engine starts again from 0
        ++result.games;
        game.after_command = [&](const Game& played) { checker(played); };
        run_game_on(game, *display);
    }
    result.keys = feeder.keys_fed();
    result.commands = checker.commands;
    result.failed = checker.failed;
    return result;
}

int run_soak(const Options& options) {
    std::int64_t played = 0;
    std::int64_t commands = 0;
    std::int64_t games = 0;
    int failures = 0;
    for (std::uint64_t seed = options.first_seed; played < options.total_keys; ++seed) {
        const SeedResult result = play_seed(seed, options.keys_per_seed);
        played += result.keys;
        commands += result.commands;
        games += result.games;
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
    std::fprintf(report, "soak: %lld keys, %lld commands, %lld games, %d failing seeds\n",
                 static_cast<long long>(played), static_cast<long long>(commands),
                 static_cast<long long>(games), failures);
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
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 1;
    }
    if (child == 0) {
        report = fdopen(report_fd, "w");
        setvbuf(report, nullptr, _IOLBF, 0);
        setenv("TERM", "xterm-256color", 1);
        std::exit(run_soak(options));
    }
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
