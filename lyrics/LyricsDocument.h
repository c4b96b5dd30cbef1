#pragma once
// The lyrics document: eight header fields and the timed lines, texts as CP949 byte strings.

#include "lyrics/Time.h"

#include <cstdint>
#include <optional>
#include <string>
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
    std::optional<CTime> start; // none while not timed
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
    // The ID3v2 tag's text of a field (UTF-8) where the header holds less of it: its closest
    // CP949 form (a name CP949 cannot hold, "Björk" as "Bjork"). The block and the ID3v1 record
    // get the header's text, the ID3v2 tag this one. Empty: the header's text goes everywhere.
    CLyricsHeader exact{};

    bool operator==(const CLyricsDocument&) const = default;
};

inline bool CSyncLine::HasUnitTiming() const {
    for (const auto& start : unitStarts)
        if (start)
            return true;
    return false;
}

} // namespace lyrics
