// ReadSongTail on arbitrary files (held in memory files): no crash, reads stay inside the file,
// the size trailer counts only directly before the tag (or the end), and a found block's text
// and audio part add up to what stands before the tag.

#include "fuzz/Require.h"
#include "lyrics/Markup.h"
#include "lyrics/SongFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

using namespace lyrics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("tail", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const CSongTail tail = ReadSongTail(path);
    ::close(fd);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Inputs are far below the block size bound: every one is readable.
    Require(tail.Readable());
    Require(tail.tagged == (size >= 128 && bytes.substr(size - 128, 3) == "TAG"));
    Require(tail.tagRecord == (tail.tagged ? bytes.substr(size - 128) : std::string_view()));
    const auto before = static_cast<std::int64_t>(size) - (tail.tagged ? 128 : 0);
    if (!tail.hasBlock) {
        Require(tail.audioLength == before && tail.blockText.empty());
        return 0;
    }
    Require(tail.audioLength >= 0 &&
            tail.audioLength + static_cast<std::int64_t>(tail.blockText.size()) == before);
    Require(tail.blockText ==
            bytes.substr(static_cast<std::size_t>(tail.audioLength), tail.blockText.size()));
    // The block ends in "<size>N</size>", N being the bytes in front of that trailer.
    const std::string& text = tail.blockText;
    const std::size_t open = text.rfind("<size>");
    Require(open != std::string::npos && text.ends_with("</size>"));
    const std::string digits = text.substr(open + 6, text.size() - open - 13);
    Require(!digits.empty() && digits.size() <= 18 &&
            digits.find_first_not_of("0123456789") == std::string::npos);
    Require(std::stoll(digits) == static_cast<long long>(open));
    tail.Document();
    return 0;
}
