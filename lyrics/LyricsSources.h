#pragma once
// A song's timed lyrics from wherever it has them, in a fixed order: the suite's own block at the
// end of the file, else the SYLT frame of its ID3v2 tag, else a .lrc file beside the song, else
// none.

#include "lyrics/Id3v2Tag.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricsDocument.h"
#include "lyrics/SongFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

enum class LyricsSource { None, Block, Sylt, Lrc };

// What a program shows of a song, read with one opening of it.
struct CTimedLyrics {
    CSongTail tail; // the song's end, as ReadSongTail reads it
    LyricsSource source = LyricsSource::None;
    std::vector<CSyncLine> lines; // CP949 texts, start times as their source gives them
    // The header shown for the song (CP949): its block's, else its ID3v1 tag's (as a user sees
    // its fields), with the ID3v2 tag's text fields where they hold more (SongHeader).
    CLyricsHeader header;
    // The ID3v2 texts (UTF-8) of the fields whose header text is only their closest CP949 form,
    // as CLyricsDocument::exact keeps them.
    CLyricsHeader exact;
    // The ID3v2 tag's unsynchronised lyrics (USLT, CP949 with CR LF line ends), when it has them:
    // words a song without timed lines may already have.
    std::optional<std::string> unsynced;
    // The .lrc file as read (texts UTF-8, exact), when its lines are the ones taken: a program
    // that keeps text CP949 lacks (the editor) takes them from here, as an import of the file.
    std::optional<CLrc> lrc;
};

// Takes a song's ID3v2 text fields (UTF-8) into the header its block, else its ID3v1 record
// (`fromRecord`), gives. An ID3v2 field fills a field they leave empty, and gives the whole text
// of one they hold cut (the record's 30-byte slots, by this suite's writer or another's) or in
// its closest CP949 form; there the header gets the field's closest CP949 form
// (Utf8ToCp949Closest), and `exact` the ID3v2 text when that form is not the same text. A field
// they hold otherwise stays as it is. So a save of what a user did not change keeps the ID3v2
// tag's fields whole.
void TakeId3v2Fields(const CId3v2Lyrics& id3v2, bool fromRecord, CLyricsHeader& header,
                     CLyricsHeader& exact);

// Fills the header fields that are empty from an LRC file's [ti:], [ar:], [al:] and [by:] tags
// (closest CP949 form, `exact` the tag's text where that form differs); a field the song has
// is never replaced.
void TakeLrcTags(const CLrc& lrc, CLyricsHeader& header, CLyricsHeader& exact);

// "none", "block", "sylt", "lrc".
std::string_view LyricsSourceName(LyricsSource source);

// A .lrc file larger than this is not read.
inline constexpr std::int64_t kMaxLrcSize = std::int64_t{1} << 20;

// The bytes of the .lrc file beside the song: the song's path with its extension (or, without
// one, the whole name) followed by ".lrc", ".LRC" or ".Lrc", first found first. Only a regular
// file of at most kMaxLrcSize bytes counts; a FIFO or a device is never waited on.
std::optional<std::string> ReadLrcBeside(const std::string& songPath);

// The song's timed lyrics: the lines of its lyrics block when it has a block with lines (with
// the milliseconds of the SYLT frame a save wrote beside it, while that frame still holds the
// block's lines, each in the tenth the block gives), else those of its ID3v2 SYLT frame (the
// Korean one, else the first), else those of the .lrc file beside it (texts CP949 lacks get
// '?' in both), else none; with its header. A song whose end cannot be read has none, and no
// header.
CTimedLyrics LoadTimedLyrics(const std::string& songPath);

} // namespace lyrics
