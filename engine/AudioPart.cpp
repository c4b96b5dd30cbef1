#include "engine/AudioPart.h"

#include <algorithm>
#include <unistd.h>

namespace vox {

namespace {

// Size of a leading ID3v2 tag with its header and footer, or 0.
int64_t Id3v2Size(int fd, int64_t fileSize) {
    unsigned char header[10];
    if (pread(fd, header, sizeof header, 0) != sizeof header || header[0] != 'I' ||
        header[1] != 'D' || header[2] != '3') {
        return 0;
    }
    int64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80) {
            return 0;
        }
        size = (size << 7) | header[i];
    }
    size += 10 + ((header[5] & 0x10) ? 10 : 0);
    return size <= fileSize ? size : 0;
}

int64_t TailStart(int fd, int64_t fileSize) {
    unsigned char tag[3];
    if (fileSize >= 128 && pread(fd, tag, 3, fileSize - 128) == 3 && tag[0] == 'T' &&
        tag[1] == 'A' && tag[2] == 'G') {
        return fileSize - 128;
    }
    return fileSize;
}

} // namespace

SAudioPart FindAudioPart(int fd, int64_t size) {
    SAudioPart part;
    part.end = TailStart(fd, size);
    part.start = std::min(Id3v2Size(fd, size), part.end);
    return part;
}

} // namespace vox
