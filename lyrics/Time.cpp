/*
 * Converts song times between milliseconds, the block's decimal tenths and clock stamps. Parsers
 * return nullopt for text that gives no time, which differs from a time of 0. Tenths drop the last
 * two digits of the milliseconds, so 12345 ms is written as "123" and read back as 12300.
 */
#include "lyrics/Time.h"

#include "lyrics/Digits.h"

#include <algorithm>
#include <cstdio>

namespace lyrics {

namespace {

// A C-like decimal integer, clamped to the 64-bit range.
std::int64_t DecimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulate towards the sign so that the most negative value is representable.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // Tests before multiplying, since signed overflow is undefined. The division rounds
        // towards zero: at -922337203685477580 a further 8 still fits and gives exactly the lowest
        // value, while a 9 is clamped.
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so it becomes the maximum instead of being
    // negated.
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

} // namespace

std::optional<CTime> StampAt(std::int64_t positionMs) {
    if (positionMs < 100)
        return std::nullopt;
    return CTime::FromMs(positionMs);
}

std::optional<CTime> ParseBlockStart(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // "0" and text without digits give a time of 0, not an untimed line; "125" gives 12500 ms.
    return CTime::FromTenths(DecimalValue(text));
}

std::string BlockStartText(CTime time) {
    return std::to_string(time.Tenths());
}

std::optional<CTime> ParseClock(std::string_view inside) {
    const std::size_t colon = inside.find(':');
    if (colon == std::string_view::npos || colon > 9)
        return std::nullopt;
    const std::string_view minutes = inside.substr(0, colon);
    const std::string_view rest = inside.substr(colon + 1);
    // npos is the largest value, so the minimum picks whichever separator comes first, or npos
    // when there is neither.
    const std::size_t mark = std::min(rest.find('.'), rest.find(':'));
    const std::string_view seconds = rest.substr(0, mark);
    std::string_view fraction =
        mark == std::string_view::npos ? std::string_view() : rest.substr(mark + 1);
    if (!AllDigits(minutes) || !AllDigits(seconds) || seconds.size() > 2 ||
        (mark != std::string_view::npos && !AllDigits(fraction)))
        return std::nullopt;
    // A fraction's first three digits are milliseconds, whatever its width.
    fraction = fraction.substr(0, 3);
    // Short fractions are scaled up: "01:02.5" has 5, then 50, then 500 ms, and ends as 62500.
    std::int64_t ms = DigitsValue(fraction);
    for (std::size_t i = fraction.size(); i < 3; ++i)
        ms *= 10;
    // Nine digits of minutes stay far inside 64 bits.
    ms += (DigitsValue(minutes) * 60 + DigitsValue(seconds)) * 1000;
    if (ms >= kClockLimitMs)
        return std::nullopt;
    return CTime::FromMs(ms);
}

std::string ClockText(CTime time) {
    const std::int64_t ms = std::max<std::int64_t>(0, time.Ms());
    char text[48];
    // Whole hundredths take the short form: 62500 gives "01:02.50" and 62505 gives "01:02.505".
    // Minutes are not carried into hours.
    if (ms % 10 == 0)
        std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", static_cast<long long>(ms / 60000),
                      static_cast<long long>(ms / 1000 % 60),
                      static_cast<long long>(ms % 1000 / 10));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                      static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

std::uint32_t StartPosition(CTime time) {
    // The conversion is modulo 2^32: -100 ms is -1 tenth and becomes 4294967295, but -50 ms is cut
    // to 0 tenths and stays 0.
    return static_cast<std::uint32_t>(time.Tenths());
}

} // namespace lyrics
