#pragma once
// ID3v2.3 tags and .lrc texts built to cost their readers time and memory, for the tests that
// bound them and the benchmark that measures them. Frames are put together byte by byte here
// (TagLib's own tag class would parse what it is given, chapters included).

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <zlib.h>

namespace hostile {

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

inline std::string BigEndian(std::size_t n, int bytes = 4) {
    std::string out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out += static_cast<char>((n >> shift) & 0xFF);
    return out;
}

// A 2.3 frame: id, plain size, flags (the second byte holds compression, 0x80).
inline std::string Frame(std::string_view id, std::string_view body, char flags = 0) {
    return std::string(id) + BigEndian(body.size()) + '\0' + flags + std::string(body);
}

inline std::string Tag(const std::string& frames) {
    std::string tag("ID3\x03\0\0", 6);
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += static_cast<char>((frames.size() >> shift) & 0x7F);
    return tag + frames;
}

inline std::string Latin1Text(std::string_view id, std::string_view text) {
    return Frame(id, '\0' + std::string(text));
}

// A compressed frame whose body inflates to `body`.
inline std::string Compressed(std::string_view id, std::string_view body) {
    uLongf size = compressBound(body.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(body.data()), body.size());
    packed.resize(size);
    return Frame(id, BigEndian(body.size()) + packed, '\x80');
}

// A compressed frame whose body inflates to `inflated` zero bytes (an empty title, an empty
// PRIV, a SYLT of empty entries), claiming 16.
inline std::string Bomb(std::string_view id, std::size_t inflated) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::string block(kMiB, '\0');
    std::string packed;
    char out[16384];
    for (std::size_t done = 0; done < inflated; done += block.size()) {
        z.next_in = reinterpret_cast<Bytef*>(block.data());
        z.avail_in = static_cast<uInt>(std::min(block.size(), inflated - done));
        const int flush = done + block.size() >= inflated ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            packed.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return Frame(id, BigEndian(16) + packed, '\x80');
}

// CHAP and CTOC frames, each holding the next, `levels` deep around a title.
inline std::string NestedChapters(int levels) {
    std::string nested = Latin1Text("TIT2", "inner");
    for (int level = 0; level < levels; ++level)
        nested = level % 2 ? Frame("CTOC", std::string("t\0\x03\x01"
                                                       "c\0",
                                                       6) +
                                               nested)
                           : Frame("CHAP", std::string("c\0", 2) + std::string(16, '\0') + nested);
    return nested;
}

inline std::string ManyTxxx(int count) {
    std::string frames;
    for (int i = 0; i < count; ++i)
        frames += Frame("TXXX", std::string("\0d\0value", 8) + std::to_string(i % 10));
    return frames;
}

// The head of a Latin-1 SYLT in milliseconds, Korean, and `count` entries of empty text.
inline constexpr std::string_view kSyltHead{"\0kor\x02\x01\0", 7};
inline std::string EmptySyltEntries(std::size_t count) {
    std::string entries;
    entries.reserve(count * 5);
    for (std::size_t i = 0; i < count; ++i)
        entries += '\0' + BigEndian(i);
    return entries;
}

inline std::string Picture(std::size_t bytes) {
    return Frame("APIC", std::string("\0image/png\0\x03\0", 13) + std::string(bytes, '\x89'));
}

// An .lrc of one short line and `stamps` stamps on one text of `textBytes` bytes.
inline std::string StampedLongText(int stamps, std::size_t textBytes) {
    std::string lrc = "[00:01.00]first\n";
    for (int i = 0; i < stamps; ++i)
        lrc += "[00:" + std::to_string(10 + i % 50) + ".00]";
    return lrc + std::string(textBytes, 'x') + "\n";
}

} // namespace hostile
