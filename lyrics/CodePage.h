#pragma once
// Conversion between the suite's stored text (CP949 bytes) and UTF-8 at the edges of the system.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lyrics {

// UTF-8 to CP949; nothing when the text holds a character CP949 cannot represent or is not UTF-8.
std::optional<std::string> Utf8ToCp949(std::string_view utf8);

// CP949 to UTF-8; bytes that are not valid CP949 come out as U+FFFD, one per bad byte.
std::string Cp949ToUtf8(std::string_view cp949);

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

} // namespace lyrics
