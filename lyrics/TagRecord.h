#pragma once
// The 128-byte ID3v1 record that ends a tagged file, its genre list and its summary text.

#include "lyrics/LyricsDocument.h"

#include <array>
#include <string>
#include <string_view>

namespace lyrics {

struct CTagFields {
    std::string title;   // bytes 3..32 up to the first NUL; blanks and the marker are kept
    std::string artist;  // bytes 33..62
    std::string album;   // bytes 63..92
    std::string year;    // bytes 93..96
    std::string comment; // bytes 97..124
    int track = 0;       // byte 126 when byte 125 is 0 (an ID3v1.1 track number), else 0
    std::string genre;   // GenreNames entry of byte 127; "" for 0xFF; else "Unknown"

    bool operator==(const CTagFields&) const = default;
};

inline constexpr std::size_t kTagRecordSize = 128;

// Genre names 0 to 125; indexes 0 to 79 are the standard ID3v1 list.
extern const std::array<std::string_view, 126> GenreNames;

// The record as the editor writes it for the header's fields: "TAG", each slot of kHeaderFields
// (lyrics/HeaderFields.h) cut to its bytes and filled with blanks (the title after "[VOXLIRO]"),
// and the genre's index (0xFF, "no genre", for a name not in the list). Always exactly 128 bytes.
std::string BuildTagRecord(const CLyricsHeader& header);

// The genre byte a save writes over a song whose current record is `current` (empty when the
// song is untagged): a byte beyond the list (126 to 254, read as "Unknown") stays as long as the
// genre is still the name it reads as, so that a genre only other programs know is not erased;
// otherwise the byte BuildTagRecord gives the name.
char SavedGenreByte(std::string_view genre, std::string_view current);

// Whether 128 bytes are a tag record (they begin with "TAG").
bool IsTagRecord(std::string_view record);

// The fields of a tag record (128 bytes beginning with "TAG").
CTagFields DecodeTagRecord(std::string_view record);

// The fields as a user sees them: the padding of each field (trailing blanks and NULs) dropped,
// and a title that begins with the suite's "[VOXLIRO]" marker shown without it (the marker
// belongs to the file, not to the song's title).
CTagFields DisplayTagFields(const CTagFields& fields);

// "title:%s\r\nartist:%s\r\nalbum:%s\r\nyear:%s\r\ncomment:%s\r\ntrack:%d\r\ngenre:%s"
std::string TagSummaryText(const CTagFields& fields);

} // namespace lyrics
