#pragma once
// Conversion between the suite's stored text (CP949 bytes) and UTF-8 at the edges of the system.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace lyrics {

// UTF-8 to CP949; nothing when the text holds a character CP949 cannot represent or is not UTF-8.
std::optional<std::string> Utf8ToCp949(std::string_view utf8);

// CP949 to UTF-8; bytes that are not valid CP949 come out as U+FFFD, one per bad byte.
std::string Cp949ToUtf8(std::string_view cp949);

// The character at the start of `s` and its length in bytes; length 0 when `s` does not start
// with a well-formed UTF-8 sequence (overlong forms and surrogates included).
std::pair<char32_t, std::size_t> Utf8Character(std::string_view s);

// Appends the character as UTF-8 (a surrogate as it is: callers pass characters).
inline void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    std::size_t size = 0;
    if (c < 0x80) {
        bytes[size++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[size++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[size++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[size++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes[size++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[size++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.append(bytes, size);
}

// Appends UTF-16 code units as UTF-8, each pair of surrogates as its character; a surrogate
// without its pair becomes U+FFFD. `unit(i)` is the i-th of `count` units; a value beyond
// 0xFFFF is taken as a whole character.
template <class UnitAt> void AppendUtf16(std::string& out, std::size_t count, UnitAt unit) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF)
            out += "\xEF\xBF\xBD";
        else
            AppendUtf8(out, u);
    }
}

class CIconvConverter;

// Encodes single characters to CP949 one after another, for a caller with many to convert: the
// thread's remembered characters, and for a character beyond U+FFFF one conversion descriptor,
// opened when first needed (opening one costs microseconds). One thread.
class CCp949Encoder {
public:
    CCp949Encoder();
    ~CCp949Encoder();
    CCp949Encoder(const CCp949Encoder&) = delete;
    CCp949Encoder& operator=(const CCp949Encoder&) = delete;

    // The character's bytes; nothing when CP949 lacks it or it is no character (a surrogate).
    std::optional<std::string> Encode(char32_t c);

private:
    std::unique_ptr<CIconvConverter> m_converter; // opened at the first character beyond U+FFFF
};

// UTF-8 to CP949 with '?' for every character CP949 lacks and every byte that is not UTF-8: for
// texts from elsewhere (tags, .lrc files) that must become the suite's lines. The encoder is used
// only when the text as a whole does not convert.
std::string Utf8ToCp949Lossy(std::string_view utf8, CCp949Encoder& encoder);
std::string Utf8ToCp949Lossy(std::string_view utf8);
// The same for UTF-16 code units (one a wchar_t, as TagLib holds its texts), appended to `out`:
// what Utf8ToCp949Lossy makes of their UTF-8 (AppendUtf16), without the UTF-8 between.
void AppendUtf16AsCp949Lossy(std::string& out, std::wstring_view units);

// The closest CP949 form of a text CP949 cannot hold whole, for names in the old records (the
// block's header, the ID3v1 record): a Latin letter CP949 lacks loses its marks ("Björk" gives
// "Bjork", "Ålesund" "Alesund"), typographic dashes and blanks become plain ones, anything else
// CP949 lacks becomes '?'. Text CP949 holds comes back converted exactly.
std::string Utf8ToCp949Closest(std::string_view utf8);

} // namespace lyrics
