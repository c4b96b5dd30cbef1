#pragma once
// The lyrics document: eight header fields and the timed lines, texts as CP949 byte strings.

#include "lyrics/Time.h"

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

struct CSyncLine {
    std::optional<CTime> start; // none while not timed
    std::string text;

    bool operator==(const CSyncLine&) const = default;
};

struct CLyricsDocument {
    CLyricsHeader header;
    std::vector<CSyncLine> lines;

    bool operator==(const CLyricsDocument&) const = default;
};

} // namespace lyrics
