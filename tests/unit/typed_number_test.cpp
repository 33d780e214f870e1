// Numbers typed at the prompts: the integer at the start of the text.
#include "core/typed_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace quenthar {
namespace {

// The ends of the 32-bit range, which out-of-range input is expected to yield instead of a wrapped
// value.
constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();

struct TypedCase {
    std::string text;
    std::int32_t value;
};

class TypedNumber : public ::testing::TestWithParam<TypedCase> {};

// The four suites below share this body. The quotes in the failure message make leading blanks and
// empty text visible.
TEST_P(TypedNumber, IsTheIntegerAtTheStart) {
    EXPECT_EQ(parse_typed_number(GetParam().text), GetParam().value)
        << "\"" << GetParam().text << "\"";
}

// A leading zero or plus sign leaves the value unchanged.
INSTANTIATE_TEST_SUITE_P(Plain, TypedNumber,
                         ::testing::Values(TypedCase{"3", 3}, TypedCase{"03", 3},
                                           TypedCase{"11", 11}, TypedCase{"+5", 5},
                                           TypedCase{"-3", -3}, TypedCase{"0", 0},
                                           TypedCase{"750000", 750000}));

// Blanks before the number are skipped, but one after a digit ends it: "1 2" gives 1, not 12.
INSTANTIATE_TEST_SUITE_P(StopsAtTheFirstOtherCharacter, TypedNumber,
                         ::testing::Values(TypedCase{"3x", 3}, TypedCase{" 750000a", 750000},
                                           TypedCase{"\t 42", 42}, TypedCase{"1 2", 1},
                                           TypedCase{"7-", 7}));

// A sign counts only with a digit right after it, so "+-3" and "- 3" give 0. The result alone
// cannot tell these from a typed "0".
INSTANTIATE_TEST_SUITE_P(NoNumberGivesZero, TypedNumber,
                         ::testing::Values(TypedCase{"", 0}, TypedCase{"x3", 0},
                                           TypedCase{"abc", 0}, TypedCase{"-", 0},
                                           TypedCase{"+-3", 0}, TypedCase{"- 3", 0},
                                           TypedCase{"   ", 0}, TypedCase{"a", 0}));

// Each limit is tried exactly and one past it. The long run of nines overflows even 64 bits, so
// clamping only after summing in a wider integer would not do. Length alone must not saturate: the
// zeros before 42 add nothing.
INSTANTIATE_TEST_SUITE_P(
    SaturatesInsteadOfOverflowing, TypedNumber,
    ::testing::Values(TypedCase{"2147483647", kMost}, TypedCase{"2147483648", kMost},
                      TypedCase{"9999999999", kMost}, TypedCase{"-2147483648", kLeast},
                      TypedCase{"-2147483649", kLeast}, TypedCase{"-9999999999", kLeast},
                      TypedCase{"99999999999999999999999999999999", kMost},
                      TypedCase{"-00000000000000000000000000000042", -42}));

}  // namespace
}  // namespace quenthar
