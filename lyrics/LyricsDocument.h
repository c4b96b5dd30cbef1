#pragma once
// The lyrics document: eight header fields and the timed lines, all CP949 byte strings.

#include <cstdint>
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

struct CSyncLine {
    std::string start; // tenths of a second as decimal digits; empty while not timed
    std::string text;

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

// A header field's whole text in UTF-8: its exact text when it has one, else its header text.
std::string FieldText(const CLyricsDocument& document, std::string CLyricsHeader::*field);

} // namespace lyrics
