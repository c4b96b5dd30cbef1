#pragma once
// The eight header fields of a song's lyrics and where each one lives in every format the suite
// reads and writes: the one list the markup, the save, the tag record, the ID3v2 tag, LRC, liro's
// JSON and the editor walk. A fact about a single field belongs here.

#include "lyrics/CodePage.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/LyricsDocument.h"
#include "lyrics/TagRecord.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace lyrics {

// A field's text slot in the 128-byte ID3v1 record.
struct CTagSlot {
    std::string CTagFields::*member = nullptr; // nullptr: the record has no slot for the field
    std::size_t offset = 0;                    // first byte in the record
    std::size_t read = 0;                      // bytes read, up to the first NUL
    std::size_t keep = 0; // bytes of the value a save writes at most; the rest of the slot is blank
};

struct CHeaderField {
    std::string_view name;              // element name in the markup, key in liro's JSON
    std::string CLyricsHeader::*member; // its place in the document
    CTagSlot tag;                       // its ID3v1 slot; the genre is a byte (see TagRecord.h)
    std::string_view frame;             // its ID3v2 frame (2.4's id); "" where the tag has none
    std::string_view frame23;           // the frame's id in a 2.3 tag
    std::string CId3v2Lyrics::*id3 = nullptr; // where a reading of the ID3v2 tag puts it
    std::string_view lrcTag;                  // its LRC metadata tag; "" where LRC has none
};

// In the order the markup writes them (the document's and the editor's order too). The title's
// slot begins with the "[VOXLIRO]" marker, which counts against its 29 bytes; the comment's last
// two bytes may be an ID3v1.1 track number, so only 28 are read as text.
inline constexpr std::array<CHeaderField, 8> kHeaderFields{{
    {"artist",
     &CLyricsHeader::artist,
     {&CTagFields::artist, 33, 30, 29},
     "TPE1",
     "TPE1",
     &CId3v2Lyrics::artist,
     "ar"},
    {"title",
     &CLyricsHeader::title,
     {&CTagFields::title, 3, 30, 29},
     "TIT2",
     "TIT2",
     &CId3v2Lyrics::title,
     "ti"},
    {"album",
     &CLyricsHeader::album,
     {&CTagFields::album, 63, 30, 30},
     "TALB",
     "TALB",
     &CId3v2Lyrics::album,
     "al"},
    {"year",
     &CLyricsHeader::year,
     {&CTagFields::year, 93, 4, 4},
     "TDRC",
     "TYER",
     &CId3v2Lyrics::year,
     ""},
    {"genre", &CLyricsHeader::genre, {}, "TCON", "TCON", &CId3v2Lyrics::genre, ""},
    {"comment",
     &CLyricsHeader::comment,
     {&CTagFields::comment, 97, 28, 30},
     "COMM",
     "COMM",
     &CId3v2Lyrics::comment,
     ""},
    {"editor", &CLyricsHeader::editor, {}, "", "", nullptr, "by"},
    {"artist_url", &CLyricsHeader::artist_url, {}, "", "", nullptr, ""},
}};

// The ID3v2 frame that holds the comment: a comment frame, not a text frame like the others.
inline constexpr std::string_view kCommentFrame = "COMM";

// A header field's whole text in UTF-8: its exact text when it has one, else its header text.
inline std::string FieldText(const CLyricsDocument& document, std::string CLyricsHeader::*field) {
    const std::string& exact = document.exact.*field;
    return exact.empty() ? Cp949ToUtf8(document.header.*field) : exact;
}

} // namespace lyrics
