/*
 * Reads typed text in one pass from left to right: blanks, at most one sign, digits, then a
 * saturating narrowing to 32 bits.
 */
#include "core/typed_number.h"

#include "core/money.h"

namespace quenthar {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int32_t parse_typed_number(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    bool negative = false;
    // The index moves only past a sign, so "-5x" gives -5, while "+-5" or a lone "-" finds no
    // digit and gives 0.
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Past 2^31 every further digit only saturates, so the sum stops growing there.
    constexpr std::int64_t kCeiling = std::int64_t{1} << 32;
    std::int64_t magnitude = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        if (magnitude > kCeiling) magnitude = kCeiling;
    }
    return saturate_i32(negative ? -magnitude : magnitude);
}

}  // namespace quenthar
