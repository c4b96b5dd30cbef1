#pragma once
// The tail of an MP3 file: audio part, lyrics markup, "<size>N</size>" trailer, 128-byte tag.

#include "lyrics/TagRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The calls below read and write by path, one part at a time. New code reads and saves through
// SongFile.h, which opens a file once and locks it; these remain for callers not yet moved.

struct CTagReading {
    bool tagged = false;
    CTagFields fields;            // when tagged
    std::int64_t audioLength = 0; // file length - 128 when tagged, else the file length
};

struct CBlockReading {
    bool found = false;
    std::string text;             // markup followed by the size trailer, the input of ParseMarkup
    std::int64_t audioLength = 0; // bytes before the markup, when found
};

// The tag at the end of the file; a file that cannot be opened or read reads as untagged
// (audioLength 0).
CTagReading ReadTag(const std::string& path);

// The block as LocateTail finds it (`tagged` is what ReadTag found; the file is looked at
// again). A block larger than kMaxBlockSize, or one that cannot be read, counts as none.
CBlockReading ReadBlock(const std::string& path, bool tagged);

// Writes the copy beside the file, its name with "LIRO" appended: the first audioLength bytes of
// the file, the markup, "<size>N</size>" and the tag record; flushes it to the disk. The file
// itself is not changed. Fails (and removes the copy) when the file is not a writable regular file
// or any read or write fails.
bool WriteTaggedCopy(const std::string& path, std::int64_t audioLength, std::string_view markup,
                     std::string_view tagRecord);

// Renames the copy over the file in one step. On failure the file stays as it was and the copy
// is removed.
bool ReplaceWithCopy(const std::string& path);

} // namespace lyrics
