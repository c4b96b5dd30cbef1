/*
 * Chooses the UTF-8 text of a header field, and writes line starts as decimal text and reads them
 * back. Writing turns milliseconds into tenths; reading returns the number as it stands, without
 * scaling it back.
 */
#include "lyrics/LyricsDocument.h"

#include "lyrics/CodePage.h"

#include <limits>

namespace lyrics {

std::string FieldText(const CLyricsDocument& document, std::string CLyricsHeader::*field) {
    const std::string& exact = document.exact.*field;
    return exact.empty() ? Cp949ToUtf8(document.header.*field) : exact;
}

std::string StartTimeText(std::int64_t milliseconds) {
    if (milliseconds < 100)
        return {};
    // Dropping the last two digits rounds down to whole tenths: 12345 becomes "123".
    std::string digits = std::to_string(milliseconds);
    digits.resize(digits.size() - 2);
    return digits;
}

std::int64_t StartTimeValue(std::string_view start) {
    std::size_t i = 0;
    while (i < start.size() && (start[i] == ' ' || (start[i] >= '\t' && start[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < start.size() && (start[i] == '+' || start[i] == '-'))
        negative = start[i++] == '-';
    // Accumulate towards the sign so that the most negative value is representable.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < start.size() && start[i] >= '0' && start[i] <= '9'; ++i) {
        const int digit = start[i] - '0';
        // Tests before multiplying, so the step below cannot overflow; a number too large stops at
        // the limit.
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

std::uint32_t StartPosition(std::string_view start) {
    // Keeps the low 32 bits, so "-1" gives 4294967295.
    return static_cast<std::uint32_t>(StartTimeValue(start));
}

} // namespace lyrics
