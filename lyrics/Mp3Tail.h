#pragma once
// The tail of an MP3 file: audio part, lyrics markup, "<size>N</size>" trailer, 128-byte tag.

#include "lyrics/TagRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lyrics {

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

// Reads the last 128 bytes. A file that cannot be opened, is not a regular file or is shorter
// than a tag reads as untagged (audioLength 0 when it cannot be opened).
CTagReading ReadTag(const std::string& path);

// Looks for the size trailer in the 64 bytes before the tag (or before the end when untagged)
// and reads the block. A trailer whose size does not fit in front of it means no block; nothing
// outside the file is read and no more memory than the block's size is taken.
CBlockReading ReadBlock(const std::string& path, bool tagged);

// Where WriteTaggedCopy puts its copy: beside the file, its name with "LIRO" appended.
std::string TemporaryCopyPath(const std::string& path);

// Writes the copy: the first audioLength bytes of the file, the markup, "<size>N</size>" and the
// tag record; flushes it to the disk. The file itself is not changed. Fails (and removes the
// copy) when the file is not a writable regular file or any read or write fails.
bool WriteTaggedCopy(const std::string& path, std::int64_t audioLength, std::string_view markup,
                     std::string_view tagRecord);

// Renames the copy over the file in one step. On failure the file stays as it was and the copy
// is removed.
bool ReplaceWithCopy(const std::string& path);

} // namespace lyrics
