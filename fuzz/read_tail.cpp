// ReadTag and ReadBlock on arbitrary files (held in memory files): no crash, reads stay inside
// the file, and a found block's text and audio part add up to what stands before the tag.

#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

using namespace lyrics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("tail", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const CTagReading tag = ReadTag(path);
    const CBlockReading block = ReadBlock(path, tag.tagged);
    ::close(fd);
    const auto before = static_cast<std::int64_t>(size) - (tag.tagged ? 128 : 0);
    if (tag.audioLength != before)
        std::abort();
    if (block.found) {
        if (block.audioLength < 0 ||
            block.audioLength + static_cast<std::int64_t>(block.text.size()) != before)
            std::abort();
        ParseMarkup(block.text);
    }
    return 0;
}
