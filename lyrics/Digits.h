#pragma once
// Decimal digits in the formats' texts: sizes, stamps, offsets.

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace lyrics {

// Whether `s` is one or more ASCII digits.
inline bool AllDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of ASCII digits; the caller bounds their count (18 fit in 64 bits).
inline std::int64_t DigitsValue(std::string_view digits) {
    std::int64_t n = 0;
    for (const char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

} // namespace lyrics
