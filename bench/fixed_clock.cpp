// Preloaded (LD_PRELOAD) into the game by bench/run for its key script: the game seeds its random
// source from time(), so one fixed time gives the same market, the same purchase and the same
// trip, and with them the same bytes on every run. The fixed moment was chosen so that the
// script's purchase goes through (bench/run checks that it does).
#include <ctime>

extern "C" std::time_t time(std::time_t* out) noexcept {
    const std::time_t fixed = 1797379200;  // 2026-12-16 00:00:00 UTC
    if (out != nullptr) *out = fixed;
    return fixed;
}
