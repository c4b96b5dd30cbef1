/*
 * Copies a page in one pass, leaving out opening tags of content elements once the limit is used
 * up. Each step copies the text before a tag, then keeps or skips the tag itself, and moves on
 * past it. Searching single bytes is enough, since neither '<' nor '>' occurs inside a multi-byte
 * character of UTF-8 or CP949.
 */
#include "player/lyricspane/TagLimit.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Elements that never hold content: they cannot nest.
bool IsVoid(std::string_view name) {
    static constexpr std::array<std::string_view, 18> voids = {
        "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
        "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(voids.begin(), voids.end(), lower) != voids.end();
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

} // namespace

std::string LimitOpeningTags(std::string_view html, std::size_t limit) {
    std::string out;
    out.reserve(html.size());
    std::size_t kept = 0;
    std::size_t from = 0;
    while (from < html.size()) {
        const std::size_t open = html.find('<', from);
        // A '<' as the last byte also ends the loop, so html[open + 1] below exists; the tail is
        // copied after the loop.
        if (open == std::string_view::npos || open + 1 >= html.size()) {
            break;
        }
        if (html.compare(open, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", open + 4);
            const std::size_t stop = end == std::string_view::npos ? html.size() : end + 3;
            out.append(html, from, stop - from);
            from = stop;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(html[open + 1]))) {
            out.append(html, from, open + 1 - from); // a closing tag, a declaration, a lone '<'
            from = open + 1;
            continue;
        }
        std::size_t nameEnd = open + 1;
        while (nameEnd < html.size() && IsNameChar(html[nameEnd])) {
            ++nameEnd;
        }
        const std::size_t close = html.find('>', nameEnd);
        // An unclosed tag reaches to the end of the page and is kept or dropped whole.
        const std::size_t end = close == std::string_view::npos ? html.size() : close + 1;
        // Void elements are tested first and so use up none of the limit: with a limit of 1,
        // "<b><br><i>x" becomes "<b><br>x".
        const bool keep = IsVoid(html.substr(open + 1, nameEnd - open - 1)) || kept++ < limit;
        out.append(html, from, open - from);
        if (keep) {
            out.append(html, open, end - open);
        }
        from = end;
    }
    if (from < html.size()) {
        out.append(html, from, html.size() - from);
    }
    return out;
}
