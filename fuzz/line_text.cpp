// LineText on arbitrary bytes: no crash, no hang, and text within its limit that holds no tab
// or carriage return, no empty line, and no double-byte character cut at its end.

#include "lyrics/LineText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text =
        lyrics::LineText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (text.size() > lyrics::kLineTextLimit ||
        text.find_first_of("\t\r\f\v") != std::string::npos ||
        text.find("\n\n") != std::string::npos)
        std::abort();
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        at += c >= 0x81 && c <= 0xFE ? 2 : 1;
    }
    if (at != text.size())
        std::abort();
    return 0;
}
