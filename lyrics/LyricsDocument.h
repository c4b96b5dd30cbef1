#pragma once
// The lyrics document: eight header fields and the timed lines, all CP949 byte strings.

#include "lyrics/Time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

// Every field has an initializer, so a designated initializer may name only the fields it sets.
struct CLyricsHeader {
    std::string artist{};
    std::string title{};
    std::string album{};
    std::string year{};
    std::string genre{};
    std::string comment{};
    std::string editor{};
    std::string artist_url{};

    bool operator==(const CLyricsHeader&) const = default;
};

// How a line's text splits into the units its word timing times (lyrics/LineUnits.h).
enum class UnitMode : std::uint8_t { Word, Syllable };

struct CSyncLine {
    std::string start; // tenths of a second as decimal digits; empty while not timed
    std::string text;
    // Word timing: the start of each unit of the text in `unitMode`, in order (none for a unit
    // not timed yet); empty for a line timed as a whole. Kept apart from the text: the block
    // writes them into the line's markup when it is written and takes them out when it is read.
    UnitMode unitMode = UnitMode::Word;
    std::vector<std::optional<CTime>> unitStarts = {};
    // When the last unit ends, where the timing says (an enhanced .lrc's last stamp).
    std::optional<CTime> unitsEnd = {};

    // Whether any unit of the line has a start.
    bool HasUnitTiming() const;

    bool operator==(const CSyncLine&) const = default;
};

struct CLyricsDocument {
    CLyricsHeader header;
    std::vector<CSyncLine> lines;

    bool operator==(const CLyricsDocument&) const = default;
};

// The start time of a play position: its decimal text without the last two digits, so
// 12345 ms gives "123" and anything below 100 ms (or negative) gives "" (not timed).
std::string StartTimeText(std::int64_t milliseconds);

// The number a start text stands for, read like a C decimal integer: leading white space, an
// optional sign, then digits; anything else ends it, and no digits at all give 0. Values beyond
// the 64-bit range are clamped.
std::int64_t StartTimeValue(std::string_view start);

// The play position, in tenths, at which a line starts, for comparing with positions: its start
// text read as StartTimeValue reads it and taken as an unsigned 32-bit number (so a negative
// start lies beyond any position of a song).
std::uint32_t StartPosition(std::string_view start);

inline bool CSyncLine::HasUnitTiming() const {
    for (const auto& start : unitStarts)
        if (start)
            return true;
    return false;
}

} // namespace lyrics
