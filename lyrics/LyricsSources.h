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
    // its fields), else the title, artist and album of its ID3v2 tag ('?' for what CP949 lacks).
    CLyricsHeader header;
    // The song's ID3v2 tag with its text fields (UTF-8) but not its lyrics, when the song has
    // one and neither a block nor an ID3v1 tag.
    std::optional<CId3v2Lyrics> id3v2;
    // The .lrc file as read (texts UTF-8, exact), when its lines are the ones taken: a program
    // that keeps text CP949 lacks (the editor) takes them from here, as an import of the file.
    std::optional<CLrc> lrc;
};

// "none", "block", "sylt", "lrc".
std::string_view LyricsSourceName(LyricsSource source);

// A .lrc file larger than this is not read.
inline constexpr std::int64_t kMaxLrcSize = std::int64_t{1} << 20;

// The bytes of the .lrc file beside the song: the song's path with its extension (or, without
// one, the whole name) followed by ".lrc", ".LRC" or ".Lrc", first found first. Only a regular
// file of at most kMaxLrcSize bytes counts; a FIFO or a device is never waited on.
std::optional<std::string> ReadLrcBeside(const std::string& songPath);

// The song's timed lyrics: the lines of its lyrics block when it has a block with lines, else
// those of its ID3v2 SYLT frame (the Korean one, else the first), else those of the .lrc file
// beside it (texts CP949 lacks get '?' in both), else none; with its header. A song whose end
// cannot be read has none, and no header.
CTimedLyrics LoadTimedLyrics(const std::string& songPath);

} // namespace lyrics
