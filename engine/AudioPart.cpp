#include "engine/AudioPart.h"

#include "lyrics/Mp3Tail.h"
#include "lyrics/RegularFile.h"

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

} // namespace

std::optional<SAudioPart> FindAudioPart(lyrics::CRegularFile& file) {
    // The lyrics block and the tag come off the end; whatever lies before them is audio.
    const int64_t size = file.Status().st_size;
    const auto layout = lyrics::LocateTail(file, size);
    if (!layout) {
        return std::nullopt;
    }
    SAudioPart part;
    part.end = std::clamp<int64_t>(layout->audioLength, 0, size);
    part.start = std::min(Id3v2Size(file.Fd(), size), part.end);
    return part;
}

} // namespace vox
