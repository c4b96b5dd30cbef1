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

class IconvConverter;

// Encodes single characters to CP949 one after another with one conversion descriptor, for a
// caller with many to convert (opening a descriptor costs about ten microseconds). One thread.
class CCp949Encoder {
public:
    CCp949Encoder();
    ~CCp949Encoder();
    CCp949Encoder(const CCp949Encoder&) = delete;
    CCp949Encoder& operator=(const CCp949Encoder&) = delete;

    // The character's bytes; nothing when CP949 lacks it or it is no character (a surrogate).
    std::optional<std::string> Encode(char32_t c);

private:
    std::unique_ptr<IconvConverter> m_converter;
};

// UTF-8 to CP949 with '?' for every character CP949 lacks and every byte that is not UTF-8: for
// texts from elsewhere (tags, .lrc files) that must become the suite's lines. The encoder is used
// only when the text as a whole does not convert.
std::string Utf8ToCp949Lossy(std::string_view utf8, CCp949Encoder& encoder);
std::string Utf8ToCp949Lossy(std::string_view utf8);

} // namespace lyrics
