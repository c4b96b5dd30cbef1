// Where the audio of an MP3 file lies: after any ID3v2 tag, before any lyrics tail and ID3v1 tag.
#pragma once

#include <cstdint>
#include <optional>

namespace lyrics {
class CRegularFile;
}

namespace vox {

struct SAudioPart {
    int64_t start = 0;
    int64_t end = 0;
};

// Reads the head and the end of the open file (never its lyrics block); nothing when a read
// fails.
std::optional<SAudioPart> FindAudioPart(lyrics::CRegularFile& file);

} // namespace vox
