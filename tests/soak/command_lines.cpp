/*
 * Feeds generated arguments to the game's command-line code and redirected streams to its terminal
 * check, and returns what went wrong as text rather than stopping. For command lines, a seeded
 * generator builds the arguments, a small independent model works out the expected outcome, and
 * the real answer, captured in two temporary files, is compared with it. The stream check swaps
 * the process's own descriptors 0 and 1 for a pipe, so it changes state shared by the whole
 * process until it puts them back.
 */
#include "command_lines.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <string_view>

#include "core/command_line.h"
#include "screen/standard_streams.h"

namespace quenthar::soak {

namespace {

// What the command line should do, worked out apart from the game's parser: "--" ends the
// options, after which nothing may follow; any other argument than the five options is wrong.
// --plain only changes how play looks: help and version still win.
enum class Expected { kPlay, kPlayPlain, kHelp, kVersion, kUsageError };

// A wrong argument anywhere outranks help and version, so the loop returns at once for it but only
// remembers the others: "-h foo" is a usage error, while "-V -h --" is version. Matches are exact,
// so "--he", "-hV" and an empty argument are all wrong.
Expected expected_answer(const std::vector<std::string>& arguments) {
    std::optional<Expected> first;
    bool plain = false;
    bool ended = false;
    for (const std::string& argument : arguments) {
        if (ended) return Expected::kUsageError;
        if (argument == "--") {
            ended = true;
        } else if (argument == "--plain") {
            plain = true;
        } else if (argument == "-h" || argument == "--help") {
            // `value_or` keeps an earlier choice, so the first of help and version wins.
            first = first.value_or(Expected::kHelp);
        } else if (argument == "-V" || argument == "--version") {
            first = first.value_or(Expected::kVersion);
        } else {
            return Expected::kUsageError;
        }
    }
    return first.value_or(plain ? Expected::kPlayPlain : Expected::kPlay);
}

// Zero is left out of the range because the arguments are passed on as C strings: a zero byte
// would cut one short for the parser while the model still saw all of it.
std::string random_bytes(std::mt19937_64& random, std::size_t length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) {
        bytes += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(random));
    }
    return bytes;
}

std::string random_argument(std::mt19937_64& random) {
    static constexpr std::array<std::string_view, 16> kWords = {
        "-h",  "--help",   "-V", "--version", "--",      "",        "-",       "--he",
        "-hV", "--help=x", "-H", "foo",       "--bogus", "\033[2J", "--plain", "--plai"};
    // Seven draws in ten take a word from the table, so valid options come up often enough to
    // reach the help, version and play outcomes.
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
        case 0:
            return random_bytes(random, std::uniform_int_distribution<std::size_t>(1, 300)(random));
        case 1:
            return "-" +
                   random_bytes(random, std::uniform_int_distribution<std::size_t>(1, 8)(random));
        case 2:
            // Now and then an argument far longer than any line.
            return std::string(std::uniform_int_distribution<std::size_t>(1, 100'000)(random), 'x');
        default:
            return std::string(
                kWords[std::uniform_int_distribution<std::size_t>(0, kWords.size() - 1)(random)]);
    }
}

// Everything written to a temporary file, or nothing when it could not be read back.
std::string contents(std::FILE* file) {
    std::string text;
    // Switching a stream from writing to reading needs a reposition in between; this also takes
    // the reading back to the start.
    std::rewind(file);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text.append(buffer, got);
    }
    return text;
}

std::string described(const std::vector<std::string>& arguments) {
    std::string text = "quenthar";
    for (const std::string& argument : arguments) text += " '" + shown_argument(argument) + "'";
    return text;
}

// The problem with one answer, or an empty string when it is right.
std::string judge(Expected expected, std::optional<int> status, bool plain, const std::string& out,
                  const std::string& err) {
    switch (expected) {
        case Expected::kPlay:
        case Expected::kPlayPlain:
            // An empty status means that play should go on, so nothing may have been printed by
            // then.
            if (status.has_value() || !out.empty() || !err.empty()) return "did not start the game";
            if (plain != (expected == Expected::kPlayPlain)) return "not the form of play asked";
            return {};
        case Expected::kHelp:
            // An empty status also differs from 0, so starting the game instead of showing help is
            // caught here.
            if (status != 0 || out != help_text() || !err.empty()) return "the help was not shown";
            return {};
        case Expected::kVersion:
            if (status != 0 || out != version_text() || !err.empty())
                return "the version was not shown";
            return {};
        case Expected::kUsageError:
            break;
    }
    if (status != kExitUsage || !out.empty()) return "not refused with status 64";
    const std::size_t first_end = err.find('\n');
    if (first_end == std::string::npos || err.substr(first_end + 1) != "Try 'quenthar --help'.\n")
        return "the refusal is not two lines ending in the hint";
    // `rfind` from position 0 matches only at the start. The limit of 80 counts the prefix but not
    // the newline.
    if (err.rfind("quenthar: ", 0) != 0 || first_end > 80) return "the refusal's line is malformed";
    for (char byte : err.substr(0, first_end)) {
        // Whatever the argument held, the line reaches the terminal as printable ASCII only.
        if (byte < 0x20 || byte > 0x7e) return "the refusal's line carries a control byte";
    }
    return {};
}

}  // namespace

std::vector<std::string> check_command_lines(std::uint64_t seed, int lists) {
    std::mt19937_64 random(seed);
    std::vector<std::string> problems;
    for (int list = 0; list < lists; ++list) {
        std::vector<std::string> arguments(std::uniform_int_distribution<int>(0, 4)(random));
        for (std::string& argument : arguments) argument = random_argument(random);
        std::vector<const char*> argv = {"quenthar"};
        // These pointers borrow from `arguments`, which must not change until the answer has been
        // given.
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);

        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        if (out == nullptr || err == nullptr) return {"no temporary file for the answers"};
        bool plain = false;
        // The closing null is not counted: two arguments make four entries and a count of 3.
        const std::optional<int> status =
            answer_command_line(static_cast<int>(argv.size()) - 1, argv.data(), out, err, plain);
        const std::string problem =
            judge(expected_answer(arguments), status, plain, contents(out), contents(err));
        std::fclose(out);
        std::fclose(err);
        if (!problem.empty()) problems.push_back(described(arguments) + ": " + problem);
    }
    return problems;
}

// The two lowest bits of the seed choose the case: 0 redirects nothing, 1 input, 2 output, 3 both.
// With 0, the process's own input and output must be a terminal, or the refusal is reported as a
// problem.
std::vector<std::string> check_standard_streams(std::uint64_t seed) {
    const bool input_redirected = (seed & 1U) != 0;
    const bool output_redirected = (seed & 2U) != 0;
    int ends[2];
    if (pipe(ends) != 0) return {"no pipe for the standard streams"};
    // Text still buffered for standard output would otherwise be flushed into the pipe after the
    // swap.
    std::fflush(stdout);
    const int saved_input = dup(STDIN_FILENO);
    const int saved_output = dup(STDOUT_FILENO);
    if (input_redirected) dup2(ends[0], STDIN_FILENO);
    if (output_redirected) dup2(ends[1], STDOUT_FILENO);
    std::FILE* err = std::tmpfile();
    const std::optional<int> status = err ? refuse_without_terminal(err) : std::nullopt;
    const std::string said = err ? contents(err) : std::string();
    dup2(saved_input, STDIN_FILENO);
    dup2(saved_output, STDOUT_FILENO);
    for (int fd : {saved_input, saved_output, ends[0], ends[1]}) close(fd);
    // Checked only now, so that the streams are back in place even when there was no temporary
    // file.
    if (err == nullptr) return {"no temporary file for the refusal"};
    std::fclose(err);

    const bool should_refuse = input_redirected || output_redirected;
    const char* which = input_redirected && output_redirected ? "standard input and output"
                        : input_redirected                    ? "standard input"
                                                              : "standard output";
    if (!should_refuse) {
        if (status.has_value() || !said.empty()) return {"refused a terminal"};
        return {};
    }
    const bool names_input = said.find("standard input") != std::string::npos;
    const bool names_output = said.find("standard output") != std::string::npos;
    // The refusal must be a single line naming exactly the redirected streams. With both
    // redirected, each full name has to appear: "standard input and output" would fail, as it does
    // not contain "standard output".
    if (status != kExitNotATerminal || names_input != input_redirected ||
        names_output != output_redirected || said.empty() || said.back() != '\n' ||
        said.find('\n') != said.size() - 1) {
        return {std::string("the refusal for ") + which + " redirected: " + said};
    }
    return {};
}

}  // namespace quenthar::soak
