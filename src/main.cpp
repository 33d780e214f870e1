// Quenthar: trade between the stars until you have a billion credits or the lease runs out.
#include <clocale>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/command_line.h"
#include "core/game.h"
#include "core/program.h"
#include "screen/standard_streams.h"
#include "screen/title.h"

int main(int argc, char** argv) {
    // --help, --version and a wrong command line are answered without touching the terminal;
    // without a terminal to play on, the game ends before writing a byte to it.
    bool plain = false;
    if (auto status = quenthar::answer_command_line(argc, argv, stdout, stderr, plain)) {
        return *status;
    }
    if (auto status = quenthar::refuse_without_terminal(stderr)) return *status;
    std::setlocale(LC_ALL, "");  // the user's thousands separator for money amounts
    // Given back on the way out. Plain text sends the terminal nothing but its lines.
    std::optional<quenthar::ConsoleTitle> title;
    if (!plain) title.emplace("Quenthar");
    quenthar::SeededRandom random(static_cast<std::uint64_t>(std::time(nullptr)));
    quenthar::Game game(random);
    return quenthar::run_game(game, quenthar::Pauses{},
                              plain ? quenthar::Form::kPlain : quenthar::Form::kFullScreen);
}
