// Money amounts as the player reads them: digits in groups of three.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenthar {

// The amount with `separator` between groups of three digits, and a leading "-" below 0.
// Any amount of 64 bits, the most negative included, is formatted without overflow.
std::string format_credits(std::int64_t amount, std::string_view separator);

// How many columns the terminal gives `text` in the character set of the current locale: a
// separator of several bytes takes one. Bytes that form no character count one column each.
int display_width(std::string_view text);

// The amount with the thousands separator of the user's locale, settled at the first call: the
// locale's whole separator (some locales use a multi-byte one), or "," when it has none.
std::string format_credits(std::int64_t amount);

}  // namespace quenthar
