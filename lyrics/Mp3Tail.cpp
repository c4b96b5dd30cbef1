#include "lyrics/Mp3Tail.h"

#include "lyrics/RegularFile.h"
#include "lyrics/TagRecord.h"

#include <algorithm>
#include <string_view>
#include <utility>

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

} // namespace lyrics
