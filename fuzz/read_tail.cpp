// ReadSongTail on arbitrary files (held in memory files): no crash, reads stay inside the file,
// the parts of the tail (the block, APE tags, Lyrics3v2 blocks) lie between the audio and the
// tag without overlapping, and a found block's text is the file's bytes there.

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
    Require(tail.audioLength >= 0 && tail.audioLength <= before);
    Require(tail.others.size() <= static_cast<std::size_t>(kMaxTailParts));
    std::int64_t at = tail.audioLength;
    for (const CTailPart& part : tail.others) {
        Require(part.start >= at && part.end > part.start && part.end <= before);
        const std::string_view bytesOf = bytes.substr(static_cast<std::size_t>(part.start),
                                                      static_cast<std::size_t>(part.Size()));
        Require(part.kind == CTailPart::Kind::Ape
                    ? bytesOf.substr(bytesOf.size() - 32, 8) == "APETAGEX"
                    : bytesOf.starts_with("LYRICSBEGIN") && bytesOf.ends_with("LYRICS200"));
        at = part.end;
    }
    if (!tail.hasBlock) {
        Require(tail.blockText.empty());
        return 0;
    }
    const auto end = tail.blockStart + static_cast<std::int64_t>(tail.blockText.size());
    Require(tail.blockStart >= tail.audioLength && end <= before);
    for (const CTailPart& part : tail.others)
        Require(end <= part.start || tail.blockStart >= part.end);
    Require(tail.blockText ==
            bytes.substr(static_cast<std::size_t>(tail.blockStart), tail.blockText.size()));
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
