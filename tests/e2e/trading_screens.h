// What the trading and end-of-game tests share: option lists, the pop-up every trade ends
// with, and the status bar that shows what a trade did.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game_screen.h"

namespace quenthar::e2e {

inline std::vector<std::string> operator+(std::vector<std::string> first,
                                          const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A confirmation: white on cyan, bold.
inline const Look kThanks{
    .bold = true, .foreground = Colour::palette(kWhite), .background = Colour::palette(kCyan)};
// An emptied lot in the buy listing: white on red, not bold.
inline const Look kEmptyLot{.foreground = Colour::palette(kWhite),
                            .background = Colour::palette(kRed)};

// Waits until the pop-up with `message` stands whole at row 10, column 20; the screen is then
// as it was at that moment (a pop-up of no pause included) until the next wait.
inline testing::AssertionResult await_popup(Terminal& terminal, std::string_view message) {
    const int right = 21 + static_cast<int>(message.size());
    if (terminal.wait_until([&] {
            return terminal.shows_at(11, 21, message) && terminal.shows_at(12, right, "┘");
        })) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no pop-up \"" << message << "\"\n"
                                       << terminal.dump() << "stderr: " << terminal.error_output();
}

// Waits for the port menu after a command that must end without any pop-up: a pop-up drawn on
// the way back, however briefly, is seen (its top left corner is the first cell it draws).
inline testing::AssertionResult back_at_menu_without_popup(Terminal& terminal,
                                                           std::string_view port = "Sol") {
    const std::string title = "[Welcome to " + std::string(port) + "]";
    auto popup = [&] { return terminal.cell(10, 20).text == "┌"; };
    terminal.wait_until(
        [&] { return popup() || (terminal.shows_at(0, 27, title) && terminal.reading_input()); },
        kDefaultTimeout, milliseconds{2});
    if (popup()) return testing::AssertionFailure() << "a pop-up came\n" << terminal.dump();
    return await_menu(terminal, port);
}

// The status bar reads `account`, `time` and `bays` in its three places.
inline testing::AssertionResult shows_status(const Terminal& terminal, std::string_view account,
                                             std::string_view time, std::string_view bays) {
    const std::string texts[] = {"Account: " + std::string(account) + " cr.",
                                 "Time: " + std::string(time) + " yrs.",
                                 "Bays: " + std::string(bays) + " / 20"};
    const int columns[] = {1, 42, 66};
    for (int i = 0; i < 3; ++i) {
        if (!terminal.shows_at(23, columns[i], texts[i])) {
            return testing::AssertionFailure() << "status bar without \"" << texts[i] << "\"\n"
                                               << terminal.dump();
        }
    }
    return testing::AssertionSuccess();
}

}  // namespace quenthar::e2e
