// What differs between a terminal and a web page, chosen by the build: the wait for a key, a
// timed pause and the news of which screen shows. Everything else in the game is the same code on
// both.
#pragma once

#include <string_view>

namespace quenthar::platform {

// Sleeps until standard input has something to read, or has gone, or a resize signal comes.
// Resizes are held back everywhere else and let in only during this wait, so one that comes
// while the game is busy is not lost in the moment before it blocks. Returns false for a
// signal (a resize is then at hand as KEY_RESIZE). Throws TerminalLost when the wait fails.
bool wait_for_input();

// Waits `milliseconds` (more than 0) without reading a key; keys typed meanwhile stay queued.
void pause(int milliseconds);

// The screen called `name` (see screen_name.h) shows, everything drawn before it sent. A
// terminal is told nothing (no byte of the game changes); the web page is told the name.
void screen_shown(std::string_view name);

}  // namespace quenthar::platform
