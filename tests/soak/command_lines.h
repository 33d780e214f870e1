// Random command lines and standard streams, answered before any game starts: the program's
// first input is its arguments, and the soak sends them the same kinds of junk as the keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quenthar::soak {

// Answers `lists` random argument lists drawn from `seed` (options, "--", empty and very long
// arguments, control and non-UTF-8 bytes) and checks each answer against what the command line
// should do. Returns the problems found, each naming the arguments that show it.
std::vector<std::string> check_command_lines(std::uint64_t seed, int lists);

// Points standard input and output, as `seed` chooses, at the terminal or at a pipe and checks
// the refusal to play without a terminal; puts both back before returning. Returns the
// problems found.
std::vector<std::string> check_standard_streams(std::uint64_t seed);

}  // namespace quenthar::soak
