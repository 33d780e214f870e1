// The game plays on a terminal: standard input for the keys, standard output for the screen.
#pragma once

#include <cstdio>
#include <optional>

namespace quenthar {

inline constexpr int kExitNotATerminal = 1;  // as for any terminal that cannot play

// When standard input or standard output is not a terminal (redirected to a file or a pipe),
// writes one line to `err` saying which and returns the exit status; otherwise returns
// nothing. Writes nothing to standard output either way, so it comes before the console title
// and curses.
std::optional<int> refuse_without_terminal(std::FILE* err);

}  // namespace quenthar
