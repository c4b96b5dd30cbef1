#pragma once
// The tail of an MP3 file: audio part, lyrics markup, "<size>N</size>" trailer, 128-byte tag,
// and other programs' APE tags and Lyrics3v2 blocks between the audio and the tag.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

class CRegularFile;

// Another program's part of the tail, kept whole by every save.
struct CTailPart {
    enum class Kind { Ape, Lyrics3 };
    Kind kind = Kind::Ape;
    std::int64_t start = 0;
    std::int64_t end = 0;

    std::int64_t Size() const { return end - start; }
    bool operator==(const CTailPart&) const = default;
};

// Where the parts of a file's tail lie.
struct CTailLayout {
    bool tagged = false;
    std::string tagRecord; // the last 128 bytes, when tagged
    bool hasBlock = false;
    // The block nearest the tag (or the file's end), when hasBlock.
    std::int64_t blockStart = 0;
    std::int64_t blockEnd = 0;
    // APE tags and Lyrics3v2 blocks, in file order.
    std::vector<CTailPart> others;
    // The bytes before every part of the tail recognised (blocks, APE, Lyrics3v2, tag): what a
    // save keeps as audio. An older block that lay before another program's part goes with
    // the tail: it is this suite's, and the block nearer the end replaced it.
    std::int64_t audioLength = 0;
    std::int64_t tailEnd = 0; // where the tag begins, or the file's size when untagged

    std::int64_t BlockSize() const { return blockEnd - blockStart; }
};

// A real block is kilobytes; a trailer claiming more than this is not read.
inline constexpr std::int64_t kMaxBlockSize = std::int64_t{64} << 20;
// Parts looked for before the tag: far more than any real file stacks.
inline constexpr int kMaxTailParts = 8;

// Finds the tag, the block and other programs' parts at the end of `file`, `size` bytes long,
// walking back from the tag (or the file's end) one part at a time: the file's last 256 bytes
// in one read, then a few dozen bytes for each part beyond them (the parts themselves are not
// read). A part counts only where it ends exactly where
// the next one (or the tag, or the file) begins:
// - the block: its size trailer, "<size>", one to eighteen digits, "</size>", with the markup it
//   counts fitting before it, and the BlockHeader a save puts before it when it is there;
// - an APE tag (version 1 or 2): its 32-byte footer "APETAGEX" with the tag's size (footer
//   and items) fitting before it, and the 32-byte header before the items when the footer says
//   it has one and it is there;
// - a Lyrics3v2 block: six digits and "LYRICS200", with the size they give fitting before them
//   and beginning with "LYRICSBEGIN".
// At most kMaxTailParts parts are taken; whatever lies before them is audio. Nothing when a
// read fails.
std::optional<CTailLayout> LocateTail(CRegularFile& file, std::int64_t size);

// "<size>N</size>" for a markup of N bytes.
std::string SizeTrailer(std::size_t markupSize);

// The 10 bytes a save puts before its block (markup and trailer, `blockSize` bytes): the header
// of an ID3v2.4 tag that size, so that MPEG decoders, which skip a tag they meet in the stream,
// step over the block instead of taking it for broken audio (libmpg123 gave up "resync" on any
// block of more than 1 KB). Readers of the block find it by its trailer as ever; to them these
// bytes are audio.
std::string BlockHeader(std::int64_t blockSize);
// The block as a save writes it: BlockHeader, the markup, SizeTrailer.
std::string WrittenBlock(std::string_view markup);

} // namespace lyrics
