// Numbers typed at prompts, read the way a C programmer's atoi would, but never overflowing.
#pragma once

#include <cstdint>
#include <string_view>

namespace quenthar {

// The decimal integer at the start of the text: leading blanks skipped, an optional sign, then
// digits up to the first other character; 0 when there is no such number. Saturates at the
// limits of 32 bits instead of overflowing.
std::int32_t parse_typed_number(std::string_view text);

}  // namespace quenthar
