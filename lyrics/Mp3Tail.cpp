#include "lyrics/Mp3Tail.h"

#include "lyrics/RegularFile.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace lyrics {

namespace {

constexpr std::string_view kOpen = "<size>";
constexpr std::string_view kClose = "</size>";
constexpr std::size_t kMaxDigits = 18; // every value fits in 64 bits
constexpr std::size_t kMaxTrailer = kOpen.size() + kMaxDigits + kClose.size();

// The markup size of a trailer that ends exactly where `bytes` ends, and the trailer's length;
// nothing when `bytes` does not end in one.
std::optional<std::pair<std::int64_t, std::size_t>> TrailerAtEnd(std::string_view bytes) {
    if (!bytes.ends_with(kClose))
        return std::nullopt;
    bytes.remove_suffix(kClose.size());
    std::size_t digits = 0;
    while (digits < bytes.size() && digits <= kMaxDigits &&
           bytes[bytes.size() - 1 - digits] >= '0' && bytes[bytes.size() - 1 - digits] <= '9')
        ++digits;
    if (digits == 0 || digits > kMaxDigits)
        return std::nullopt;
    const std::string_view number = bytes.substr(bytes.size() - digits);
    bytes.remove_suffix(digits);
    if (!bytes.ends_with(kOpen))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : number)
        value = value * 10 + (c - '0');
    return std::pair{value, kOpen.size() + digits + kClose.size()};
}

// Where WriteTaggedCopy puts its copy.
std::string TemporaryCopyPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    std::string resolved = real ? real : path;
    std::free(real);
    return resolved + "LIRO";
}

} // namespace

std::optional<CTailLayout> LocateTail(CRegularFile& file, std::int64_t size) {
    CTailLayout layout;
    const auto want = static_cast<std::int64_t>(kTagRecordSize + kMaxTrailer);
    const std::int64_t from = std::max<std::int64_t>(0, size - want);
    std::string end;
    if (!file.ReadAt(from, static_cast<std::size_t>(size - from), end))
        return std::nullopt;
    // A file that shrank while being read ends where the read ended.
    size = from + static_cast<std::int64_t>(end.size());
    std::string_view before(end);
    if (end.size() >= kTagRecordSize && IsTagRecord(before.substr(end.size() - kTagRecordSize))) {
        layout.tagged = true;
        layout.tagRecord = end.substr(end.size() - kTagRecordSize);
        before.remove_suffix(kTagRecordSize);
    }
    layout.blockEnd = size - (layout.tagged ? static_cast<std::int64_t>(kTagRecordSize) : 0);
    layout.audioLength = layout.blockEnd;
    const auto trailer = TrailerAtEnd(before);
    if (!trailer)
        return layout;
    const auto [markup, length] = *trailer;
    const std::int64_t room = layout.blockEnd - static_cast<std::int64_t>(length);
    if (markup > room)
        return layout; // a trailer that does not fit counts for nothing
    layout.hasBlock = true;
    layout.audioLength = room - markup;
    return layout;
}

std::string SizeTrailer(std::size_t markupSize) {
    return std::string(kOpen) + std::to_string(markupSize) + std::string(kClose);
}

CTagReading ReadTag(const std::string& path) {
    CTagReading reading;
    CRegularFile file(AT_FDCWD, path, O_RDONLY);
    const auto layout = file.Valid() ? LocateTail(file, file.Status().st_size) : std::nullopt;
    if (!layout)
        return reading;
    reading.tagged = layout->tagged;
    if (reading.tagged)
        reading.fields = DecodeTagRecord(layout->tagRecord);
    reading.audioLength = layout->blockEnd;
    return reading;
}

CBlockReading ReadBlock(const std::string& path, bool /*tagged*/) {
    CBlockReading reading;
    CRegularFile file(AT_FDCWD, path, O_RDONLY);
    const auto layout = file.Valid() ? LocateTail(file, file.Status().st_size) : std::nullopt;
    if (!layout || !layout->hasBlock || layout->BlockSize() > kMaxBlockSize)
        return reading;
    const auto size = static_cast<std::size_t>(layout->BlockSize());
    if (!file.ReadAt(layout->audioLength, size, reading.text) || reading.text.size() != size) {
        reading.text.clear();
        return reading;
    }
    reading.found = true;
    reading.audioLength = layout->audioLength;
    return reading;
}

bool WriteTaggedCopy(const std::string& path, std::int64_t audioLength, std::string_view markup,
                     std::string_view tagRecord) {
    const std::string copyPath = TemporaryCopyPath(path);
    CRegularFile source(AT_FDCWD, path, O_RDWR);
    // A file without any write permission counts as read-only, even for the superuser.
    if (audioLength < 0 || !source.Valid() || (source.Status().st_mode & 0222) == 0)
        return false;
    ::unlink(copyPath.c_str());
    CRegularFile copy(::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                             source.Status().st_mode & 07777));
    if (!copy.Valid())
        return false;
    int error = 0;
    const auto copied = [&] {
        const CopyResult result = CopyPrefix(source, copy, audioLength, error);
        return result == CopyResult::All || result == CopyResult::SourceEnded;
    };
    const bool ok = ::fchmod(copy.Fd(), source.Status().st_mode & 07777) == 0 && copied() &&
                    copy.WriteAll(std::string(markup) + SizeTrailer(markup.size())) &&
                    copy.WriteAll(tagRecord) && ::fdatasync(copy.Fd()) == 0 && copy.Close();
    if (!ok) {
        copy.Close();
        ::unlink(copyPath.c_str());
    }
    return ok;
}

bool ReplaceWithCopy(const std::string& path) {
    const std::string copyPath = TemporaryCopyPath(path);
    const std::string song = copyPath.substr(0, copyPath.size() - 4);
    if (::rename(copyPath.c_str(), song.c_str()) != 0) {
        ::unlink(copyPath.c_str());
        return false;
    }
    return true;
}

} // namespace lyrics
