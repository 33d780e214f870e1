// Credit amounts as the player reads them.
#include "screen/format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace quenthar {
namespace {

constexpr const char* kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F in UTF-8

struct FormatCase {
    std::int64_t amount;
    const char* separator;
    std::string text;
};

class FormatCredits : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatCredits, GroupsDigitsInThrees) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(format_credits(c.amount, c.separator), c.text);
}

INSTANTIATE_TEST_SUITE_P(Comma, FormatCredits,
                         ::testing::Values(FormatCase{0, ",", "0"}, FormatCase{7, ",", "7"},
                                           FormatCase{999, ",", "999"},
                                           FormatCase{1000, ",", "1,000"},
                                           FormatCase{50000, ",", "50,000"},
                                           FormatCase{2000000, ",", "2,000,000"},
                                           FormatCase{2147483647, ",", "2,147,483,647"}));

// A repair dearer than the balance takes it below 0, and the status bar shows it.
INSTANTIATE_TEST_SUITE_P(
    Negative, FormatCredits,
    ::testing::Values(
        FormatCase{-1, ",", "-1"}, FormatCase{-999, ",", "-999"}, FormatCase{-1000, ",", "-1,000"},
        FormatCase{-1500000, ",", "-1,500,000"},
        FormatCase{std::numeric_limits<std::int32_t>::min(), ",", "-2,147,483,648"},
        FormatCase{std::numeric_limits<std::int64_t>::min(), ",", "-9,223,372,036,854,775,808"},
        FormatCase{std::numeric_limits<std::int64_t>::max(), ",", "9,223,372,036,854,775,807"}));

// Some locales separate with more than one byte; the separator is used whole.
INSTANTIATE_TEST_SUITE_P(
    OtherSeparators, FormatCredits,
    ::testing::Values(
        FormatCase{2000000, ".", "2.000.000"}, FormatCase{999, ".", "999"},
        FormatCase{2000000, kNarrowNoBreakSpace,
                   std::string("2") + kNarrowNoBreakSpace + "000" + kNarrowNoBreakSpace + "000"},
        FormatCase{-1234, kNarrowNoBreakSpace, std::string("-1") + kNarrowNoBreakSpace + "234"}));

// The test process never sets a locale, so it runs in "C", whose separator is empty: the
// comma stands in.
TEST(FormatCreditsInLocale, FallsBackToACommaWhenTheLocaleHasNoSeparator) {
    EXPECT_EQ(format_credits(2000000), "2,000,000");
    EXPECT_EQ(format_credits(-1500000), "-1,500,000");
}

// Columns as the terminal shows them, in a UTF-8 character set: a separator of three bytes
// is one column, so aligning after an amount works whatever the locale's separator.
struct WidthCase {
    std::string text;
    int columns;
};

class DisplayWidth : public ::testing::TestWithParam<WidthCase> {
protected:
    void SetUp() override {
        previous_ = std::setlocale(LC_CTYPE, nullptr);
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
    }
    void TearDown() override { std::setlocale(LC_CTYPE, previous_.c_str()); }

private:
    std::string previous_;
};

TEST_P(DisplayWidth, CountsColumnsNotBytes) {
    EXPECT_EQ(display_width(GetParam().text), GetParam().columns);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, DisplayWidth,
    ::testing::Values(WidthCase{"", 0}, WidthCase{"2,000,000", 9},
                      WidthCase{format_credits(1812000000, kNarrowNoBreakSpace), 13},
                      WidthCase{format_credits(-1234, kNarrowNoBreakSpace), 6},
                      WidthCase{format_credits(999999, "\xC2\xA0"), 7},  // no-break space
                      // A byte that starts no character still takes a column.
                      WidthCase{"12\xFF", 3}));

}  // namespace
}  // namespace quenthar
