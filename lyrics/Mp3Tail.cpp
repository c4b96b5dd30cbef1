#include "lyrics/Mp3Tail.h"

#include "lyrics/Digits.h"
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

constexpr std::string_view kApeMark = "APETAGEX";
constexpr std::size_t kApeFooter = 32;
constexpr std::string_view kLyrics3End = "LYRICS200";
constexpr std::string_view kLyrics3Begin = "LYRICSBEGIN";
constexpr std::size_t kLyrics3Footer = 6 + kLyrics3End.size();
// Every part is recognised from this many bytes before its end.
constexpr std::size_t kWindow = std::max(kMaxTrailer, kApeFooter);

std::uint32_t LittleEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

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
    return std::pair{DigitsValue(number), kOpen.size() + digits + kClose.size()};
}

// Walks back from the tag one part at a time.
class CTailWalk {
public:
    // `end` holds the file's last bytes, from `endFrom` on: most tails are read from them alone.
    CTailWalk(CRegularFile& file, CTailLayout& layout, std::string_view end, std::int64_t endFrom)
        : m_file(file), m_layout(layout), m_end(end), m_endFrom(endFrom) {}

    // False when a read fails.
    bool Run(std::int64_t end);

private:
    enum class Step { Found, None, ReadFailed };
    Step Next(std::int64_t end, std::int64_t& start);
    Step Ape(std::string_view window, std::int64_t end, std::int64_t& start);
    Step Lyrics3(std::string_view window, std::int64_t end, std::int64_t& start);
    // Whether `expected` stands at `at`; nothing when the read fails.
    std::optional<bool> BytesAt(std::int64_t at, std::string_view expected);
    // The `count` bytes at `at`, from the end already read when it holds them; false when a read
    // fails or comes short.
    bool Read(std::int64_t at, std::size_t count, std::string& out);

    CRegularFile& m_file;
    CTailLayout& m_layout;
    std::string_view m_end;
    std::int64_t m_endFrom;
};

bool CTailWalk::Run(std::int64_t end) {
    for (int parts = 0; parts < kMaxTailParts; ++parts) {
        std::int64_t start = end;
        const Step step = Next(end, start);
        if (step == Step::ReadFailed)
            return false;
        if (step == Step::None)
            break;
        end = start;
    }
    m_layout.audioLength = end;
    std::reverse(m_layout.others.begin(), m_layout.others.end());
    return true;
}

CTailWalk::Step CTailWalk::Next(std::int64_t end, std::int64_t& start) {
    const std::int64_t from = std::max<std::int64_t>(0, end - static_cast<std::int64_t>(kWindow));
    std::string bytes;
    if (!Read(from, static_cast<std::size_t>(end - from), bytes))
        return Step::ReadFailed;
    const std::string_view window(bytes);
    if (const auto trailer = TrailerAtEnd(window)) {
        const auto [markup, length] = *trailer;
        const std::int64_t room = end - static_cast<std::int64_t>(length);
        // A trailer that does not fit counts for nothing.
        if (markup <= room) {
            start = room - markup;
            // The first block found is the newest; one further back is an older one.
            if (!m_layout.hasBlock) {
                m_layout.hasBlock = true;
                m_layout.blockStart = start;
                m_layout.blockEnd = end;
            }
            // The header a save puts before its block belongs to the block.
            const std::string header = BlockHeader(end - start);
            if (start >= static_cast<std::int64_t>(header.size())) {
                const auto headed =
                    BytesAt(start - static_cast<std::int64_t>(header.size()), header);
                if (!headed)
                    return Step::ReadFailed;
                if (*headed)
                    start -= static_cast<std::int64_t>(header.size());
            }
            return Step::Found;
        }
    }
    if (const Step step = Ape(window, end, start); step != Step::None)
        return step;
    return Lyrics3(window, end, start);
}

CTailWalk::Step CTailWalk::Ape(std::string_view window, std::int64_t end, std::int64_t& start) {
    if (window.size() < kApeFooter)
        return Step::None;
    const std::string_view footer = window.substr(window.size() - kApeFooter);
    const std::uint32_t version = LittleEndian32(footer.substr(8));
    const std::int64_t size = LittleEndian32(footer.substr(12)); // items and footer
    const std::uint32_t flags = LittleEndian32(footer.substr(20));
    constexpr std::uint32_t kHasHeader = 1u << 31;
    constexpr std::uint32_t kIsHeader = 1u << 29;
    if (!footer.starts_with(kApeMark) || (version != 1000 && version != 2000) ||
        size < static_cast<std::int64_t>(kApeFooter) || size > end || (flags & kIsHeader))
        return Step::None;
    start = end - size;
    const std::int64_t header = static_cast<std::int64_t>(kApeFooter);
    if (version == 2000 && (flags & kHasHeader) && start >= header) {
        const auto marked = BytesAt(start - header, kApeMark);
        if (!marked)
            return Step::ReadFailed;
        // A header the footer promises but that is not there is left to the audio.
        if (*marked)
            start -= header;
    }
    m_layout.others.push_back({CTailPart::Kind::Ape, start, end});
    return Step::Found;
}

CTailWalk::Step CTailWalk::Lyrics3(std::string_view window, std::int64_t end, std::int64_t& start) {
    if (window.size() < kLyrics3Footer || !window.ends_with(kLyrics3End))
        return Step::None;
    const std::string_view digits = window.substr(window.size() - kLyrics3Footer, 6);
    if (!AllDigits(digits))
        return Step::None;
    // The size counts from "LYRICSBEGIN" up to the six digits.
    const std::int64_t size = DigitsValue(digits);
    start = end - static_cast<std::int64_t>(kLyrics3Footer) - size;
    if (size < static_cast<std::int64_t>(kLyrics3Begin.size()) || start < 0)
        return Step::None;
    const auto begins = BytesAt(start, kLyrics3Begin);
    if (!begins)
        return Step::ReadFailed;
    if (!*begins)
        return Step::None;
    m_layout.others.push_back({CTailPart::Kind::Lyrics3, start, end});
    return Step::Found;
}

std::optional<bool> CTailWalk::BytesAt(std::int64_t at, std::string_view expected) {
    std::string bytes;
    if (!Read(at, expected.size(), bytes))
        return std::nullopt;
    return bytes == expected;
}

bool CTailWalk::Read(std::int64_t at, std::size_t count, std::string& out) {
    if (at >= m_endFrom && at + static_cast<std::int64_t>(count) <=
                               m_endFrom + static_cast<std::int64_t>(m_end.size())) {
        out = m_end.substr(static_cast<std::size_t>(at - m_endFrom), count);
        return true;
    }
    return m_file.ReadAt(at, count, out) && out.size() == count;
}

} // namespace

std::optional<CTailLayout> LocateTail(CRegularFile& file, std::int64_t size) {
    CTailLayout layout;
    // The tag, a block's trailer and header and the next part's end in one read, as a rule.
    constexpr std::int64_t kEndRead = 256;
    const std::int64_t from = std::max<std::int64_t>(0, size - kEndRead);
    std::string end;
    if (!file.ReadAt(from, static_cast<std::size_t>(size - from), end))
        return std::nullopt;
    // A file that shrank while being read ends where the read ended.
    size = from + static_cast<std::int64_t>(end.size());
    const std::string_view last = std::string_view(end).substr(
        end.size() - std::min<std::size_t>(end.size(), kTagRecordSize));
    if (IsTagRecord(last)) {
        layout.tagged = true;
        layout.tagRecord = std::string(last);
    }
    layout.tailEnd = size - (layout.tagged ? static_cast<std::int64_t>(kTagRecordSize) : 0);
    if (!CTailWalk(file, layout, end, from).Run(layout.tailEnd))
        return std::nullopt;
    return layout;
}

std::string SizeTrailer(std::size_t markupSize) {
    return std::string(kOpen) + std::to_string(markupSize) + std::string(kClose);
}

std::string BlockHeader(std::int64_t blockSize) {
    std::string header("ID3\x04\0\0", 6);
    for (const int shift : {21, 14, 7, 0})
        header += static_cast<char>(blockSize >> shift & 0x7F);
    return header;
}

std::string WrittenBlock(std::string_view markup) {
    const std::string block = std::string(markup) + SizeTrailer(markup.size());
    return BlockHeader(static_cast<std::int64_t>(block.size())) + block;
}

} // namespace lyrics
