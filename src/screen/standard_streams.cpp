/*
 * Tests both standard streams with isatty before the game touches the screen, and turns a failure
 * into a message and an exit status.
 */
#include "screen/standard_streams.h"

#include <unistd.h>

namespace quenthar {

std::optional<int> refuse_without_terminal(std::FILE* err) {
    const bool input_is_terminal = isatty(STDIN_FILENO) == 1;
    const bool output_is_terminal = isatty(STDOUT_FILENO) == 1;
    if (input_is_terminal && output_is_terminal) return std::nullopt;
    // At least one test has failed by now, so the last case means output alone.
    const char* which = !input_is_terminal && !output_is_terminal
                            ? "standard input and standard output are not terminals"
                        : !input_is_terminal ? "standard input is not a terminal"
                                             : "standard output is not a terminal";
    std::fprintf(err, "quenthar: %s; the game plays in a terminal\n", which);
    return kExitNotATerminal;
}

}  // namespace quenthar
