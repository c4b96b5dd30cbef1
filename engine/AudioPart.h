// Where the audio of an MP3 file lies: after any ID3v2 tag, before any lyrics tail and ID3v1 tag.
#pragma once

#include <cstdint>
#include <string>

namespace vox {

struct SAudioPart {
    int64_t start = 0;
    int64_t end = 0;
};

// Reads the head of the open file `fd` of `size` bytes and the tail of the file at `path`.
SAudioPart FindAudioPart(const std::string& path, int fd, int64_t size);

} // namespace vox
