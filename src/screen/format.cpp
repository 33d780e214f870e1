/*
 * Turns money amounts into grouped decimal text and measures how many terminal columns a text
 * fills. The one-argument formatter fetches the locale's separator once and hands it to the
 * two-argument one, while the column count follows the locale in force at each call.
 */
#include "screen/format.h"

#include <algorithm>
#include <clocale>
#include <cwchar>

namespace quenthar {

std::string format_credits(std::int64_t amount, std::string_view separator) {
    // Work on the magnitude as unsigned, so that the most negative amount has one too.
    const bool negative = amount < 0;
    // Unsigned subtraction wraps, so -5 gives 5 and the lowest amount gives 2^63.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    // The text is built backwards and reversed byte by byte at the end, so a multi-byte separator
    // goes in reversed to come out whole.
    std::string reversed_separator(separator.rbegin(), separator.rend());
    std::string text;
    int digits = 0;
    do {
        // A separator is added only when another digit follows: 1234567 builds "765,432,1", and
        // 123 gets none.
        if (digits != 0 && digits % 3 == 0) text += reversed_separator;
        text += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) text += '-';
    std::reverse(text.begin(), text.end());
    return text;
}

int display_width(std::string_view text) {
    std::mbstate_t state{};
    int width = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        wchar_t character = 0;
        const std::size_t length =
            std::mbrtowc(&character, text.data() + at, text.size() - at, &state);
        // An invalid or cut-off sequence leaves the state unusable, so decoding restarts cleanly
        // one byte further on.
        if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
            state = std::mbstate_t{};
            width += 1;
            at += 1;
            continue;
        }
        const int columns = wcwidth(character);
        width += columns > 0 ? columns : 0;
        // A null character reports length 0; without the step of 1 the loop would never end.
        at += length == 0 ? 1 : length;
    }
    return width;
}

namespace {

std::string locale_separator() {
    const std::lconv* conventions = std::localeconv();
    if (conventions != nullptr && conventions->thousands_sep != nullptr &&
        conventions->thousands_sep[0] != '\0') {
        return conventions->thousands_sep;
    }
    return ",";
}

}  // namespace

std::string format_credits(std::int64_t amount) {
    // Read once, after the program has set the user's locale; it never changes afterwards.
    static const std::string separator = locale_separator();
    return format_credits(amount, separator);
}

}  // namespace quenthar
