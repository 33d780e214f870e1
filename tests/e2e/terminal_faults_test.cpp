// A terminal that goes away during play (the window closed, the SSH connection dropped): at
// every kind of prompt the game ends at once with a non-zero status and does not spin, whether
// it hears of it by SIGHUP or only from a key read that fails.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "prompts.h"

namespace quenthar::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

// What the game promises once its terminal has gone, measured from outside: these are bounds
// on a program that hangs or spins on a dead terminal, not on a slow one. The game needs a few
// milliseconds of each, even in the sanitizer build on a busy machine (the CPU before the
// hangup is read in clock ticks, so the figure may be up to two ticks high), and a spinning
// game would use all of a second: only a real fault comes near them.
constexpr milliseconds kExitWithin{1000};
constexpr microseconds kCpuAfterHangupBelow{100'000};

enum class Notice {
    kSighup,    // the terminal is the game's controlling terminal: the kernel sends SIGHUP
    kReadFails  // it is not: the game learns of the hangup only from a key read that fails
};

struct HangupCase {
    WaitingPlace place;
    Notice notice;
};

void PrintTo(const HangupCase& hangup, std::ostream* out) {
    *out << hangup.place.name
         << (hangup.notice == Notice::kSighup ? " with SIGHUP" : " without SIGHUP");
}

std::string name_of(const testing::TestParamInfo<HangupCase>& test) {
    return std::string(test.param.place.name) +
           (test.param.notice == Notice::kSighup ? "_Sighup" : "_ReadFails");
}

class HangupAtPrompt : public testing::TestWithParam<HangupCase> {};

TEST_P(HangupAtPrompt, EndsWithinASecondWithoutSpinning) {
    const HangupCase& hangup = GetParam();
    LaunchOptions options = prepared_game(hangup.place.options);
    options.controlling_terminal = hangup.notice == Notice::kSighup;
    // The sanitizer build's leak check scans the heap at exit: some 50 ms of CPU that are not
    // the game's. Leaks stay checked by every other test.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    options.environment["ASAN_OPTIONS"] =
        std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    Terminal terminal(options);
    ASSERT_TRUE(reach(terminal, hangup.place));

    const microseconds cpu_before = terminal.cpu_time();
    const auto hung_up_at = Clock::now();
    terminal.hang_up();
    const std::optional<int> status = terminal.wait_for_exit();
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - hung_up_at);
    const microseconds cpu_after = terminal.cpu_time();

    ASSERT_TRUE(status.has_value()) << "still running " << took.count() << " ms after the hangup";
    // SIGHUP ends the game through its handler, 128 + 1; a failed read ends the game loop.
    EXPECT_EQ(*status, hangup.notice == Notice::kSighup ? 128 + SIGHUP : 2);
    EXPECT_LT(took, kExitWithin);
    EXPECT_LT(cpu_after - cpu_before, kCpuAfterHangupBelow)
        << "CPU before the hangup " << cpu_before.count() << " us, at the end " << cpu_after.count()
        << " us";
    EXPECT_EQ(terminal.error_output(), "");
}

std::vector<HangupCase> hangup_cases() {
    std::vector<HangupCase> cases;
    for (const WaitingPlace& place : kWaitingPlaces) {
        for (Notice notice : {Notice::kSighup, Notice::kReadFails})
            cases.push_back({place, notice});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryPrompt, HangupAtPrompt, testing::ValuesIn(hangup_cases()), name_of);

}  // namespace
}  // namespace quenthar::e2e
