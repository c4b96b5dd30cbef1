#pragma once
// Timed lines written the short way in tests: by their block start text (tenths, "" for none)
// or by milliseconds; and lines printed readably when a comparison fails.

#include "lyrics/LyricsDocument.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrics {

inline void PrintTo(const CSyncLine& line, std::ostream* out) {
    *out << '{';
    if (line.start)
        *out << line.start->Ms() << " ms";
    else
        *out << "untimed";
    *out << ", \"" << line.text << "\"}";
}

} // namespace lyrics

namespace testlines {

using TenthsList = std::vector<std::pair<std::string, std::string>>;

// Lines whose starts are the block's texts: "123" is 12.3 s, "" untimed.
inline std::vector<lyrics::CSyncLine> Tenths(const TenthsList& lines) {
    std::vector<lyrics::CSyncLine> out;
    for (const auto& [start, text] : lines)
        out.push_back({lyrics::ParseBlockStart(start), text});
    return out;
}

// Lines whose starts are milliseconds.
inline std::vector<lyrics::CSyncLine>
Ms(std::initializer_list<std::pair<std::int64_t, std::string>> lines) {
    std::vector<lyrics::CSyncLine> out;
    for (const auto& [ms, text] : lines)
        out.push_back({lyrics::CTime::FromMs(ms), text});
    return out;
}

} // namespace testlines
