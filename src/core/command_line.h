// The command line: --plain plays the same game as plain lines of text, and there are the usual
// --help and --version; anything else is a usage error. None of this touches the terminal.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenthar {

inline constexpr int kExitUsage = 64;  // EX_USAGE: the command line was wrong

struct CommandLine {
    enum class Action { kPlay, kHelp, kVersion, kUsageError };
    Action action = Action::kPlay;
    bool plain = false;   // for kPlay: "--plain", the game as plain lines of text
    std::string problem;  // for kUsageError: the line that names the wrong argument
};

// Reads the arguments after the program's name. "-h"/"--help" and "-V"/"--version" ask for
// the help or the version, "--plain" for play in plain text; "--" ends the options. Every other
// argument, and any argument after
// "--" (the game takes no operands), is a usage error, which wins over everything else; among
// the rest the first option decides. No arguments, or "--" alone, is play.
CommandLine parse_command_line(std::span<const std::string_view> arguments);

// An argument as an error line may show it: printable ASCII as it is, every other byte (control
// characters, escape sequences, bytes beyond ASCII) and the backslash and quote as C escapes,
// cut short with "..." once the shown text would pass `max_shown` characters.
std::string shown_argument(std::string_view argument, std::size_t max_shown = 40);

// The help: what the game is, its options, its exit statuses and where to read more.
std::string_view help_text();

// "quenthar 1.0.0".
std::string version_text();

// Answers the command line before anything else happens: prints the help or the version to
// `out` or a usage error to `err` and returns the exit status, or returns nothing when the
// game should start, with `plain` set when it should play in plain text. A help or version
// that cannot be written (a full disk, a closed output) is a failure, status 1, with one line
// on `err`.
std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out,
                                       std::FILE* err, bool& plain);

}  // namespace quenthar
