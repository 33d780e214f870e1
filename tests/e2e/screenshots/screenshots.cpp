// Pictures of the real game for the README: runs the shipped program and the test driver (the
// same game from a fixed random seed) in the end-to-end harness's terminal, goes to a screen
// as a player would and writes what the terminal shows as SVG.
//
//   quenthar_screenshots DIRECTORY    writes introduction.svg, port-menu.svg, star-map.svg and
//                                     arrival-report.svg there
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game_screen.h"
#include "screen_svg.h"

namespace quenthar::e2e {
namespace {

struct Picture {
    const char* file;
    const char* title;
    LaunchOptions program;
    // Plays to the screen; the result says what went wrong.
    std::function<testing::AssertionResult(Terminal&)> reach;
};

testing::AssertionResult to_star_map(Terminal& terminal) {
    auto menu = await_menu(terminal);
    if (!menu) return menu;
    terminal.send("m");
    return await_prompt(terminal, 20, 27, "Press any key");
}

testing::AssertionResult to_arrival(Terminal& terminal) {
    auto menu = await_menu(terminal);
    if (!menu) return menu;
    terminal.send("t");
    auto prompt = await_prompt(terminal, 17, 20, "Select target star system by number: ");
    if (!prompt) return prompt;
    terminal.send("2");
    terminal.send(keys::kEnter);
    return await_prompt(terminal, 20, 20, "Press any key to enter Alpha Centauri");
}

std::vector<Picture> pictures() {
    return {
        {"introduction.svg", "Quenthar: the first page of the introduction", shipped_game(),
         [](Terminal& terminal) {
             return await_prompt(terminal, 20, 25, "Press any key to continue...");
         }},
        {"port-menu.svg", "Quenthar: the port menu at Sol", prepared_game(),
         [](Terminal& terminal) { return await_menu(terminal); }},
        {"star-map.svg", "Quenthar: the star map seen from Sol", prepared_game(), to_star_map},
        {"arrival-report.svg", "Quenthar: the Arrival Report at Alpha Centauri", prepared_game(),
         to_arrival},
    };
}

}  // namespace
}  // namespace quenthar::e2e

int main(int argc, char** argv) {
    using namespace quenthar::e2e;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 64;
    }
    const std::filesystem::path directory = argv[1];
    int status = 0;
    for (const Picture& picture : pictures()) {
        Terminal terminal(picture.program);
        const testing::AssertionResult reached = picture.reach(terminal);
        if (!reached) {
            std::fprintf(stderr, "%s: %s\n", picture.file, reached.message());
            status = 1;
            continue;
        }
        std::ofstream(directory / picture.file) << screen_svg(terminal, picture.title);
        std::printf("%s\n", (directory / picture.file).c_str());
    }
    return status;
}
