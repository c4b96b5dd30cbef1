// The page's tag and nesting limiter on arbitrary bytes: no crash, no hang, and a page within its
// limits: the limiter takes nothing more from what it gave, and the start tags of content
// elements in it, counted by a tokenizer of its own that reads tags as the HTML parser does
// (names up to white space, '/' or '>'; quoted attribute values; comments ended at once by
// "<!-->"; bogus comments; the text of script, style and the like), stay within the count.

#include "fuzz/Require.h"
#include "player/lyricspane/TagLimit.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

bool Among(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The end of a tag whose name ends at `at`, after its '>', by the parser's attribute states.
std::size_t TagEnd(std::string_view html, std::size_t at) {
    enum { Before, Name, AfterName, BeforeValue, Double, Single, Unquoted, AfterQuoted, Closing };
    int state = Before;
    for (; at < html.size(); ++at) {
        const char c = html[at];
        switch (state) {
        case Before:
        case AfterQuoted:
            state = c == '/' ? Closing : Space(c) ? Before : c == '>' ? -1 : Name;
            break;
        case Name:
        case AfterName:
            state = Space(c)   ? AfterName
                    : c == '/' ? Closing
                    : c == '=' ? BeforeValue
                    : c == '>' ? -1
                               : Name;
            break;
        case BeforeValue:
            state = Space(c)    ? BeforeValue
                    : c == '"'  ? Double
                    : c == '\'' ? Single
                    : c == '>'  ? -1
                                : Unquoted;
            break;
        case Double:
            state = c == '"' ? AfterQuoted : Double;
            break;
        case Single:
            state = c == '\'' ? AfterQuoted : Single;
            break;
        case Unquoted:
            state = Space(c) ? Before : c == '>' ? -1 : Unquoted;
            break;
        case Closing:
            state = c == '>' ? -1 : c == '/' ? Closing : Space(c) ? Before : Name;
            break;
        }
        if (state == -1) {
            return at + 1;
        }
    }
    return html.size();
}

// Start tags of content elements, counting every one the parser could see.
std::size_t StartTags(std::string_view html) {
    std::size_t count = 0;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != npos) {
        if (html.compare(at, 4, "<!--") == 0) {
            const std::size_t body = at + 4;
            if (html.compare(body, 1, ">") == 0 || html.compare(body, 2, "->") == 0) {
                at = body + 1;
                continue;
            }
            const std::size_t a = html.find("-->", body), b = html.find("--!>", body);
            at = std::min(a, b);
            if (at == npos) {
                break;
            }
            continue;
        }
        const std::size_t next = at + 1;
        if (next >= html.size()) {
            break;
        }
        if (html[next] == '!' || html[next] == '?' ||
            (html[next] == '/' && next + 1 < html.size() &&
             !std::isalpha(static_cast<unsigned char>(html[next + 1])) && html[next + 1] != '>')) {
            const std::size_t end = html.find('>', next); // a bogus comment
            if (end == npos) {
                break;
            }
            at = end + 1;
            continue;
        }
        const bool closing = html[next] == '/';
        const std::size_t nameStart = next + (closing ? 1 : 0);
        if (nameStart >= html.size() ||
            !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            at = next;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && !Space(html[nameEnd]) && html[nameEnd] != '/' &&
               html[nameEnd] != '>') {
            ++nameEnd;
        }
        const std::string name = Lower(html.substr(nameStart, nameEnd - nameStart));
        at = TagEnd(html, nameEnd);
        if (closing) {
            continue;
        }
        count += !Among(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame",
                               "hr", "img", "input", "keygen", "link", "meta", "param", "source",
                               "track", "wbr"});
        if (Among(name, {"script", "style", "title", "textarea", "xmp", "iframe", "noembed",
                         "noframes", "noscript", "plaintext"})) {
            // Its text, up to the first end tag of its name (the name whole, then white space,
            // '/' or '>'), where the parser ends it.
            std::size_t end = at;
            const auto ends = [&](std::size_t close) {
                const std::size_t after = close + 2 + name.size();
                return Lower(html.substr(close + 2, name.size())) == name &&
                       (after >= html.size() || Space(html[after]) || html[after] == '/' ||
                        html[after] == '>');
            };
            while ((end = html.find("</", end)) != npos && !ends(end)) {
                end += 2;
            }
            if (end == npos) {
                break;
            }
            at = end;
        }
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    // Small limits, so that short inputs reach them.
    const std::string limited = LimitOpeningTags(html, 8, 4);
    Require(LimitOpeningTags(limited, 8, 4) == limited);
    Require(StartTags(limited) <= 8);
    return 0;
}
