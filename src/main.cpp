// Quenthar: trade between the stars until you have a billion credits or the lease runs out.
#include <clocale>
#include <ctime>

#include "core/game.h"
#include "core/program.h"
#include "screen/title.h"

int main() {
    std::setlocale(LC_ALL, "");  // the user's thousands separator for money amounts
    const quenthar::ConsoleTitle title("Quenthar");  // given back on the way out
    quenthar::SeededRandom random(static_cast<std::uint64_t>(std::time(nullptr)));
    quenthar::Game game(random);
    return quenthar::run_game(game, quenthar::Pauses{});
}
