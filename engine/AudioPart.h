// Where the audio of an MP3 file lies: after any ID3v2 tag, before any lyrics tail and ID3v1 tag.
#pragma once

#include <cstdint>

namespace vox {

struct SAudioPart {
    int64_t start = 0;
    int64_t end = 0;
};

// Reads only the head and tail of the open file `fd` of `size` bytes.
SAudioPart FindAudioPart(int fd, int64_t size);

} // namespace vox
