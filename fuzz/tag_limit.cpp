// The page's tag and nesting limiter on arbitrary bytes: no crash, no hang, an output no longer
// than the input but for lone "<" made text, and a page that is already within the limits: the
// limiter takes nothing more from its own output, whose opening tags of content elements,
// counted by a plain scan, stay within the count.

#include "fuzz/Require.h"
#include "player/lyricspane/TagLimit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Opening tags of content elements: "<" and a letter, the name not one of the empty elements.
std::size_t OpeningTags(std::string_view html) {
    static constexpr std::string_view voids[] = {
        "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
        "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
    std::size_t count = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos;
         at = html.find('<', at + 1)) {
        if (html.compare(at, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", at + 4);
            if (end == std::string_view::npos) {
                break;
            }
            at = end;
            continue;
        }
        std::size_t end = at + 1;
        while (end < html.size() && (std::isalnum(static_cast<unsigned char>(html[end])) ||
                                     html[end] == '-' || html[end] == ':' || html[end] == '_')) {
            ++end;
        }
        if (end == at + 1 || !std::isalpha(static_cast<unsigned char>(html[at + 1]))) {
            continue;
        }
        std::string name(html.substr(at + 1, end - at - 1));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        count += std::find(std::begin(voids), std::end(voids), name) == std::end(voids);
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    // Small limits, so that short inputs reach them.
    const std::string limited = LimitOpeningTags(html, 8, 4);
    const std::size_t lone = std::count(html.begin(), html.end(), '<');
    Require(limited.size() <= size + 3 * lone);
    Require(LimitOpeningTags(limited, 8, 4) == limited);
    Require(OpeningTags(limited) <= 8);
    return 0;
}
