// A random source for tests: it hands out a fixed script of numbers, and a rule that draws more
// numbers than the test scripted fails the test. Tests read back how many were drawn, so they
// pin both the values a rule draws and their order and number.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "core/random.h"

namespace quenthar::test {

class ScriptedRandom final : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int> numbers) : script_(numbers) {}

    // Appends numbers to the end of the script.
    void add(std::initializer_list<int> numbers) { script_.insert(script_.end(), numbers); }
    void add(const std::vector<int>& numbers) {
        script_.insert(script_.end(), numbers.begin(), numbers.end());
    }

    // Thrown past the end of the script, so that a rule retrying its draws (the market's
    // duplicate test) cannot spin forever on made-up numbers.
    struct Exhausted {};

    // The next scripted number; past the end of the script the test fails and Exhausted is
    // thrown.
    int next() override {
        if (drawn_ >= script_.size()) {
            ADD_FAILURE() << "random number " << drawn_ + 1 << " was drawn but only "
                          << script_.size() << " were scripted";
            ++drawn_;
            throw Exhausted{};
        }
        return script_[drawn_++];
    }

    // How many numbers have been asked for, overdrawn ones included.
    std::size_t drawn() const { return drawn_; }
    std::size_t scripted() const { return script_.size(); }
    // Every scripted number was drawn, and no more.
    bool used_up() const { return drawn_ == script_.size(); }

private:
    std::vector<int> script_;
    std::size_t drawn_ = 0;
};

// The smallest raw number r for which trunc(range * r / 32768) equals `value` (0..range-1):
// the draw that makes a roll over `range` come out as `value`.
constexpr int draw_for(int value, int range) { return (value * kRandomLimit + range - 1) / range; }

// The draw that makes a six-sided die show `face` (1..6).
constexpr int die_face(int face) { return draw_for(face - 1, 6); }

}  // namespace quenthar::test
