#pragma once
// The ID3v2 tag at the start of a song: the lyrics and titles other programs write there, read
// as the suite holds them, and the tag a save writes in step with the suite's own tail. TagLib
// parses and renders the tag's bytes; the file I/O stays ours (lyrics/RegularFile.h).

#include "lyrics/LyricsDocument.h"
#include "lyrics/ReplayGain.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

class CRegularFile;

// What a song's ID3v2 tag holds for the suite. Texts of frames marked Latin-1 whose bytes read
// as CP949 Korean text (and not plausibly as Latin-1 text) are read as CP949, the way Korean
// taggers wrote them for years.
struct CId3v2Lyrics {
    unsigned version = 0;  // the tag's major version: 2, 3 or 4
    std::int64_t size = 0; // bytes the tag takes at the start of the file, padding included

    // The text fields, UTF-8 (Latin-1 text such as "Café" cannot go through CP949 whole). The
    // year is the date's leading year; a genre given by its number is given by its name.
    std::string title;
    std::string artist;
    std::string album;
    std::string year;
    std::string genre;
    std::string comment; // the comment without a description: the Korean one, else the first

    // The timed lines of the SYLT frame (the Korean one, else the first) in time order, starts
    // in milliseconds, texts in CP949 with '?' for what CP949 cannot hold. A
    // frame timed in MPEG frames is turned into time with the stream's first frame header.
    bool hasSyncedLyrics = false;
    std::vector<CSyncLine> lines;
    // The USLT text (the Korean one, else the first): CP949 like the lines, lines ending in CR LF.
    bool hasPlainLyrics = false;
    std::string plainText;

    // ReplayGain values, when asked for: from the TXXX frames and from the RVA2 frames
    // ("track" and "album", the master channel).
    CReplayGain replayGainText;
    CReplayGain replayGainRva2;
};

// What a reading of the tag fills in besides its version and size. A frame no part needs is
// stepped over without being parsed.
struct CId3v2Parts {
    bool textFields = true; // title, artist, album, year, genre and comment
    bool syncedLyrics = true;
    bool plainLyrics = true;
    bool replayGain = false; // TXXX and RVA2
};

// The size of the ID3v2 tag that `head` (the file's first 10 bytes or more) begins with,
// header, padding and footer included; 0 when it begins with none.
std::int64_t Id3v2TagSize(std::string_view head);

// A real tag is kilobytes, a few megabytes with pictures; a larger one is not read.
inline constexpr std::int64_t kMaxId3v2Size = std::int64_t{64} << 20;
// Bounds of what a reading parses, far above real songs, whose lyrics frames are kilobytes: a
// compressed frame a reading needs is inflated to at most kMaxInflatedFrame bytes, and one
// reading inflates at most kMaxInflatedTag in all; a SYLT frame of more than kMaxSyltSize bytes
// (about 200,000 entries at the least) is not read. A frame over a bound is read as absent and
// kept byte for byte by a save, like every frame no reading needs (pictures, chapters, ...),
// which is never parsed nor inflated.
inline constexpr std::size_t kMaxInflatedFrame = std::size_t{4} << 20;
inline constexpr std::size_t kMaxInflatedTag = std::size_t{16} << 20;
inline constexpr std::size_t kMaxSyltSize = std::size_t{1} << 20;

// Reads the tag at the start of the open file: its bytes only, plus the first few kilobytes of
// the audio when a SYLT frame counts MPEG frames. Nothing when the file has no tag, the tag
// claims more bytes than the file holds or than kMaxId3v2Size, or a read fails.
std::optional<CId3v2Lyrics> ReadId3v2(CRegularFile& file, CId3v2Parts parts = {});
// The same for a path, opened once (a FIFO or a device is refused without blocking).
std::optional<CId3v2Lyrics> ReadId3v2(const std::string& path, CId3v2Parts parts = {});

// The tag in memory: `tag` is the whole tag (Id3v2TagSize bytes), `audio` the bytes after it
// (only needed for a SYLT frame timed in MPEG frames; may be empty).
std::optional<CId3v2Lyrics> ParseId3v2(std::string_view tag, std::string_view audio,
                                       CId3v2Parts parts = {});

// The tag a save writes in front of the audio, for `document` (CP949 texts): its title,
// artist, album, year, genre and comment as text frames, its timed lines (the lines the markup
// holds) as a SYLT frame in milliseconds and their texts as a USLT frame, both in Korean
// ("kor"), all in UTF-16. `old` is the song's current tag (empty when it has none): its version
// stays (a new tag is 2.3, the version every reader of ID3v2 handles; 2.2, which TagLib does
// not write, becomes 2.4 with the frames TagLib knows), the frames the document replaces go,
// and every other frame of a 2.3 or 2.4 tag is kept byte for byte. A tag whose frames cannot all be
// told apart (a frame TagLib finds broken, an extended header it misreads, 2.4's unsynchronisation
// of the whole tag) is given back as it is. Nothing when the tag would exceed the format's 256 MB.
std::optional<std::string> RenderId3v2(std::string_view old, const CLyricsDocument& document);

class CRenderedId3v2;

// A song's tag read for a save, held once, in the buffer its rendering works on.
class CId3v2Bytes {
public:
    CId3v2Bytes();
    ~CId3v2Bytes();
    CId3v2Bytes(CId3v2Bytes&&) noexcept;
    CId3v2Bytes& operator=(CId3v2Bytes&&) noexcept;

    // Reads the file's first `size` bytes; false when the read fails or finds fewer.
    bool Read(CRegularFile& file, std::int64_t size);
    std::int64_t Size() const;

private:
    friend std::optional<CRenderedId3v2> RenderId3v2(const CId3v2Bytes& old,
                                                     const CLyricsDocument& document);
    struct CBuffer;
    std::unique_ptr<CBuffer> m_buffer;
};

// A tag RenderId3v2 made from a tag read from its song: its bytes in pieces, the frames it keeps
// still in the old tag's buffer, so that a save holds the old tag and the new frames only.
class CRenderedId3v2 {
public:
    CRenderedId3v2();
    ~CRenderedId3v2();
    CRenderedId3v2(CRenderedId3v2&&) noexcept;
    CRenderedId3v2& operator=(CRenderedId3v2&&) noexcept;

    std::int64_t Size() const;
    // Hands the pieces to `write` in order; false as soon as it gives false.
    bool WriteTo(const std::function<bool(std::string_view)>& write) const;

private:
    friend std::optional<CRenderedId3v2> RenderId3v2(const CId3v2Bytes& old,
                                                     const CLyricsDocument& document);
    struct CPieces;
    std::unique_ptr<CPieces> m_pieces;
};

// RenderId3v2 for a tag read from its song.
std::optional<CRenderedId3v2> RenderId3v2(const CId3v2Bytes& old, const CLyricsDocument& document);

} // namespace lyrics
