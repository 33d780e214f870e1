// What differs between a terminal and a web page, chosen by the build: the wait for a key and
// a timed pause. Everything else in the game is the same code on both.
#pragma once

namespace quenthar::platform {

// Sleeps until standard input has something to read, or has gone, or a resize signal comes.
// Resizes are held back everywhere else and let in only during this wait, so one that comes
// while the game is busy is not lost in the moment before it blocks. Returns false for a
// signal (a resize is then at hand as KEY_RESIZE). Throws TerminalLost when the wait fails.
bool wait_for_input();

// Waits `milliseconds` (more than 0) without reading a key; keys typed meanwhile stay queued.
void pause(int milliseconds);

}  // namespace quenthar::platform
