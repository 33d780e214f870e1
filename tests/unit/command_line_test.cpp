// The command line: which answer each argument list gets, and how a wrong argument is shown.
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenthar {
namespace {

using Action = CommandLine::Action;

// Checks how the command line is parsed, how a wrong argument is printed and how wide the help is.
// The first two are driven by tables: each row holds a name, an input and the expected answer,
// ByName turns the name into the test's name, and the TEST_P body makes one call and compares. The
// expected error lines show arguments escaped and cut in the same way as the ShownArgument rows
// pin down directly. The help test has no table and walks the text line by line.
struct ByName {
    // A template, so that ParseCase and ShownCase can share it; a case type only needs a member
    // called name.
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& test) const {
        // GoogleTest accepts only letters, digits and underscores here and refuses duplicates
        // within a suite, so a new row needs a fresh name without blanks or dashes.
        return test.param.name;
    }
};

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    const char* problem;  // the error line, for a usage error
    // Rows that leave this out expect false. PlainThenHelp relies on that: with --plain before
    // --help the answer is help, and the plain flag must not be set.
    bool plain = false;   // play in plain text
};

class ParseCommandLine : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, GivesTheAnswer) {
    const ParseCase& test = GetParam();
    // The views borrow the strings held by the test's parameter, which outlives this body, so
    // nothing is copied.
    const std::vector<std::string_view> arguments(test.arguments.begin(), test.arguments.end());
    const CommandLine result = parse_command_line(arguments);
    EXPECT_EQ(result.action, test.action);
    // Checked for every action: rows without an error expect an empty line here.
    EXPECT_EQ(result.problem, test.problem);
    EXPECT_EQ(result.plain, test.plain);
}

// Far longer than an error line can show, for the row that expects a short prefix and three dots.
const std::string kLong(100'000, 'a');

// The rows pin an order of precedence. An error anywhere beats help and version, and the first
// error is the one named: --help --bogus reports --bogus. Without an error, the first of help and
// version decides. A first -- ends the options, so whatever follows it, even --help or another --,
// is an unexpected argument.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    testing::Values(
        ParseCase{"Nothing", {}, Action::kPlay, ""},
        ParseCase{"DashDashAlone", {"--"}, Action::kPlay, ""},
        ParseCase{"Plain", {"--plain"}, Action::kPlay, "", true},
        ParseCase{"PlainTwice",
                  {"--plain", "--", "--plain"},
                  Action::kUsageError,
                  "quenthar: unexpected argument '--plain'"},
        ParseCase{"PlainThenHelp", {"--plain", "--help"}, Action::kHelp, ""},
        ParseCase{"HelpThenPlain", {"-h", "--plain"}, Action::kHelp, ""},
        ParseCase{
            "PlainAbbreviated", {"--pl"}, Action::kUsageError, "quenthar: unknown option '--pl'"},
        ParseCase{"LongHelp", {"--help"}, Action::kHelp, ""},
        ParseCase{"ShortHelp", {"-h"}, Action::kHelp, ""},
        ParseCase{"LongVersion", {"--version"}, Action::kVersion, ""},
        ParseCase{"ShortVersion", {"-V"}, Action::kVersion, ""},
        ParseCase{"FirstOptionDecides", {"--version", "--help"}, Action::kVersion, ""},
        ParseCase{"RepeatedOption", {"-h", "--help", "-h"}, Action::kHelp, ""},
        ParseCase{"OptionBeforeDashDash", {"--help", "--"}, Action::kHelp, ""},
        ParseCase{
            "UnknownLong", {"--bogus"}, Action::kUsageError, "quenthar: unknown option '--bogus'"},
        ParseCase{"UnknownShort", {"-x"}, Action::kUsageError, "quenthar: unknown option '-x'"},
        ParseCase{"ShortOptionsDoNotBundle",
                  {"-hV"},
                  Action::kUsageError,
                  "quenthar: unknown option '-hV'"},
        ParseCase{
            "NoAbbreviations", {"--he"}, Action::kUsageError, "quenthar: unknown option '--he'"},
        ParseCase{"NoValue",
                  {"--help=yes"},
                  Action::kUsageError,
                  "quenthar: unknown option '--help=yes'"},
        ParseCase{
            "WrongCase", {"--HELP"}, Action::kUsageError, "quenthar: unknown option '--HELP'"},
        ParseCase{"Operand", {"foo"}, Action::kUsageError, "quenthar: unexpected argument 'foo'"},
        ParseCase{"LoneDash", {"-"}, Action::kUsageError, "quenthar: unexpected argument '-'"},
        ParseCase{"Empty", {""}, Action::kUsageError, "quenthar: unexpected argument ''"},
        ParseCase{"ErrorWinsAfterHelp",
                  {"--help", "--bogus"},
                  Action::kUsageError,
                  "quenthar: unknown option '--bogus'"},
        ParseCase{"ErrorWinsBeforeHelp",
                  {"foo", "--help"},
                  Action::kUsageError,
                  "quenthar: unexpected argument 'foo'"},
        ParseCase{"FirstErrorNamed",
                  {"--one", "--two"},
                  Action::kUsageError,
                  "quenthar: unknown option '--one'"},
        ParseCase{"OperandAfterDashDash",
                  {"--", "foo"},
                  Action::kUsageError,
                  "quenthar: unexpected argument 'foo'"},
        ParseCase{"OptionAfterDashDashIsAnOperand",
                  {"--", "--help"},
                  Action::kUsageError,
                  "quenthar: unexpected argument '--help'"},
        ParseCase{"SecondDashDashIsAnOperand",
                  {"--", "--"},
                  Action::kUsageError,
                  "quenthar: unexpected argument '--'"},
        ParseCase{"NotUtf8",
                  {"\xff\xfe"},
                  Action::kUsageError,
                  "quenthar: unexpected argument '\\xff\\xfe'"},
        ParseCase{"EscapeSequence",
                  {"--\x1b[2J"},
                  Action::kUsageError,
                  "quenthar: unknown option '--\\x1b[2J'"},
        ParseCase{"VeryLong",
                  {kLong},
                  Action::kUsageError,
                  "quenthar: unexpected argument 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...'"}),
    ByName{});

struct ShownCase {
    const char* name;
    // A std::string rather than a C string, because the NulByte row has a zero byte in the middle
    // and must give its length of 3 explicitly.
    std::string argument;
    // Limits the text after escaping, without the three dots: abcde at 4 gives abcd and the dots,
    // seven characters in all.
    std::size_t max_shown;
    const char* shown;
};

class ShownArgument : public testing::TestWithParam<ShownCase> {};

TEST_P(ShownArgument, IsSafeToPrint) {
    const ShownCase& test = GetParam();
    EXPECT_EQ(shown_argument(test.argument, test.max_shown), test.shown);
}

// Bytes outside printable ASCII become \x and two hex digits, one byte at a time, so a two-byte
// letter gives two escapes. In EscapeNotCut the argument has only 4 bytes, but its escape would
// bring the shown text to 7, over the limit of 5, so the escape is dropped whole. Some literals
// are split in two because a C++ hex escape would otherwise swallow the following 2 or e as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownArgument,
    testing::Values(ShownCase{"PrintableAsItIs", "--x y~!", 40, "--x y~!"},
                    ShownCase{"ControlCharacters", std::string("a\tb\nc\rd\x7f", 8), 40,
                              "a\\x09b\\x0ac\\x0dd\\x7f"},
                    ShownCase{"NulByte", std::string("a\0b", 3), 40, "a\\x00b"},
                    ShownCase{"BackslashAndQuote", "a\\b'c", 40, "a\\\\b\\'c"},
                    ShownCase{"BeyondAscii",
                              "gr\xc3\xb6\xc3\x9f"
                              "e",
                              40, "gr\\xc3\\xb6\\xc3\\x9fe"},
                    ShownCase{"EightBitControl",
                              "\x9b"
                              "2J",
                              40, "\\x9b2J"},
                    ShownCase{"ExactlyTheLimit", "abcd", 4, "abcd"},
                    ShownCase{"OneOverTheLimit", "abcde", 4, "abcd..."},
                    // An escape is shown whole or not at all.
                    ShownCase{"EscapeNotCut", "abc\x01", 5, "abc..."}),
    ByName{});

TEST(Help, FitsAnEightyColumnTerminal) {
    const std::string_view help = help_text();
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        // Must be an ASSERT: going on with npos would wrap start round to 0 and the loop would
        // never end.
        ASSERT_NE(end, std::string_view::npos) << "the help ends without a newline";
        // The length leaves out the newline and counts bytes, so a character beyond ASCII would
        // count more than once.
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
}  // namespace quenthar
