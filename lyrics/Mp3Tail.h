#pragma once
// The tail of an MP3 file: audio part, lyrics markup, "<size>N</size>" trailer, 128-byte tag.

#include <cstdint>
#include <optional>
#include <string>

namespace lyrics {

class CRegularFile;

// Where the parts of a file's tail lie.
struct CTailLayout {
    bool tagged = false;
    std::string tagRecord; // the last 128 bytes, when tagged
    bool hasBlock = false;
    // The bytes before the block, else before the tag, else the whole file: what a save keeps.
    std::int64_t audioLength = 0;
    std::int64_t blockEnd = 0; // where the tag begins, or the file's size when untagged

    std::int64_t BlockSize() const { return blockEnd - audioLength; }
};

// A real block is kilobytes; a trailer claiming more than this is not read.
inline constexpr std::int64_t kMaxBlockSize = std::int64_t{64} << 20;

// Finds the tag and the block at the end of `file`, `size` bytes long, reading no more than
// its last 159 bytes (the block itself is not read). The size trailer counts only where the
// writer puts it: its last byte directly before the tag (or the file's end), "<size>", one to
// eighteen digits, "</size>", with the markup it counts fitting before it. Nothing when a read
// fails.
std::optional<CTailLayout> LocateTail(CRegularFile& file, std::int64_t size);

// "<size>N</size>" for a markup of N bytes.
std::string SizeTrailer(std::size_t markupSize);

} // namespace lyrics
