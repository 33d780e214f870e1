/*
 * Turns the program's arguments into one decision (play, print a text or refuse) and carries out
 * everything but play. answer_command_line wraps argv in views, parse_command_line reduces them to
 * a CommandLine, and the switch on its action either hands control back for the game to start or
 * leads to a printed answer and an exit status. An argument reaches the error line only through
 * shown_argument. No state is kept between calls.
 */
#include "core/command_line.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/version.h"

namespace quenthar {

namespace {

using Action = CommandLine::Action;

// The figures are plain text, so a change to kExitUsage, kStartingCredits, kCargoBayCount or
// kLeaseYears has to be repeated here by hand.
constexpr std::string_view kHelp =
    "Usage: quenthar [--plain | --help | --version]\n"
    "\n"
    "Quenthar is a single-player, turn-based space trading game for a text console\n"
    "of at least 80 x 25. With a leased starship, 2,000,000 credits and twenty cargo\n"
    "bays, trade between eleven starports and reach a billion credits before the\n"
    "two-year lease runs out. Started without arguments, the game begins.\n"
    "\n"
    "Options:\n"
    "  --plain        play in plain lines of text, for a screen reader or a braille\n"
    "                 display: no frames, no cursor movement, any terminal and size;\n"
    "                 Ctrl+L says the whole screen again\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0        the game ended normally, or the help or version was shown\n"
    "  1        standard input or output is not a terminal, the terminal cannot play\n"
    "           (unknown TERM, no cursor addressing, smaller than 80 x 25: --plain\n"
    "           plays there), or the help or version could not be written\n"
    "  2        the terminal's input ended during play\n"
    "  64       the command line was wrong\n"
    "  128 + N  ended by signal N (SIGTERM, SIGINT, SIGHUP)\n"
    "\n"
    "See quenthar(6) for the rules and the keys of every screen.\n";

// answer_command_line passes data() to a %s, so this has to stay a whole literal with its null
// byte at the end.
constexpr std::string_view kTryHelp = "Try 'quenthar --help'.";

// An empty result means neither help nor version; parse_command_line has dealt with --plain and
// the first -- before it asks, so it refuses whatever is left.
std::optional<Action> option_action(std::string_view argument) {
    if (argument == "-h" || argument == "--help") return Action::kHelp;
    if (argument == "-V" || argument == "--version") return Action::kVersion;
    return std::nullopt;
}

CommandLine usage_error(std::string_view what, std::string_view argument) {
    return {Action::kUsageError, false,
            "quenthar: " + std::string(what) + " '" + shown_argument(argument) + "'"};
}

// Takes an unsigned char because a negative value would spoil the shift into kDigits. The high and
// low halves give one digit each: byte 0x1b has halves 1 and 11, which come out as \x1b.
std::string escaped_byte(unsigned char byte) {
    if (byte == '\\') return "\\\\";
    if (byte == '\'') return "\\'";
    if (byte >= 0x20 && byte < 0x7f) return std::string(1, static_cast<char>(byte));
    constexpr std::string_view kDigits = "0123456789abcdef";
    return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0f]};
}

// Writes all of `text` to `out`; false when it could not be written.
bool write_all(std::string_view text, std::FILE* out) {
    // A short text may only reach the stream's buffer here, and a full disk then shows up first at
    // the flush, so both results count.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fflush(out) == 0 && written && std::ferror(out) == 0;
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments) {
    // Filled by the first help or version option and never by --plain: "--version --help" shows
    // the version, "--plain --help" the help.
    std::optional<Action> first_option;
    bool plain = false;
    bool options_ended = false;
    for (std::string_view argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && argument == "--plain") {
            plain = true;
            continue;
        }
        // After -- no option is looked up, so "-- --help" is refused as an unexpected argument,
        // and so is a second --.
        const std::optional<Action> action = options_ended ? std::nullopt : option_action(argument);
        if (action.has_value()) {
            if (!first_option.has_value()) first_option = action;
            continue;
        }
        // The size test makes a lone - an unexpected argument and keeps an empty one from being
        // indexed.
        const bool looks_like_option = !options_ended && argument.size() > 1 && argument[0] == '-';
        return usage_error(looks_like_option ? "unknown option" : "unexpected argument", argument);
    }
    const Action action = first_option.value_or(Action::kPlay);
    return {action, action == Action::kPlay && plain, {}};
}

std::string shown_argument(std::string_view argument, std::size_t max_shown) {
    std::string shown;
    for (char byte : argument) {
        const std::string piece = escaped_byte(static_cast<unsigned char>(byte));
        // Pieces go in whole, so an escape is never cut in half. With a limit of 40 and 39
        // characters shown, a four-character escape would make 43, so the result is those 39 plus
        // the dots, which the limit does not count.
        if (shown.size() + piece.size() > max_shown) return shown + "...";
        shown += piece;
    }
    return shown;
}

std::string_view help_text() { return kHelp; }

std::string version_text() { return std::string("quenthar ") + QUENTHAR_VERSION + "\n"; }

std::optional<int> answer_command_line(int argc, const char* const* argv, std::FILE* out,
                                       std::FILE* err, bool& plain) {
    std::vector<std::string_view> arguments;
    for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
    const CommandLine command_line = parse_command_line(arguments);
    switch (command_line.action) {
        case Action::kPlay:
            // The caller's flag is written on this path only; the others leave it as it was.
            plain = command_line.plain;
            return std::nullopt;
        case Action::kUsageError:
            std::fprintf(err, "%s\n%s\n", command_line.problem.c_str(), kTryHelp.data());
            return kExitUsage;
        case Action::kHelp:
        case Action::kVersion:
            break;
    }
    const std::string text =
        command_line.action == Action::kHelp ? std::string(kHelp) : version_text();
    // Cleared so that an error left from earlier is not given as the reason, and copied after the
    // write because fprintf may change errno itself.
    errno = 0;
    if (write_all(text, out)) return 0;
    const int error = errno;
    std::fprintf(err, "quenthar: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write error");
    return 1;
}

}  // namespace quenthar
