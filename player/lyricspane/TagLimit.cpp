#include "player/lyricspane/TagLimit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <vector>

namespace {

std::string Lower(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Elements that never hold content: they cannot nest. The name in lower case.
bool IsVoid(const std::string& name) {
    static constexpr std::array<std::string_view, 18> voids = {
        "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
        "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
    return std::find(voids.begin(), voids.end(), name) != voids.end();
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

} // namespace

std::string LimitOpeningTags(std::string_view html, std::size_t limit, std::size_t depth) {
    std::string out;
    out.reserve(html.size());
    std::size_t kept = 0;
    std::vector<std::string> open; // names of the kept elements not yet closed, outermost first
    std::size_t from = 0;
    while (from < html.size()) {
        const std::size_t at = html.find('<', from);
        if (at == std::string_view::npos || at + 1 >= html.size()) {
            break;
        }
        if (html.compare(at, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", at + 4);
            const std::size_t stop = end == std::string_view::npos ? html.size() : end + 3;
            out.append(html, from, stop - from);
            from = stop;
            continue;
        }
        const bool closing = html[at + 1] == '/';
        const std::size_t nameStart = at + (closing ? 2 : 1);
        if (nameStart >= html.size() ||
            !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            out.append(html, from, at + 1 - from); // a declaration, a lone '<'
            from = at + 1;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && IsNameChar(html[nameEnd])) {
            ++nameEnd;
        }
        const std::string name = Lower(html.substr(nameStart, nameEnd - nameStart));
        if (closing) {
            // Passes whole; ends the nearest open element of its name and all inside it.
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) {
                open.erase(std::next(match).base(), open.end());
            }
            out.append(html, from, nameEnd - from);
            from = nameEnd;
            continue;
        }
        const std::size_t close = html.find('>', nameEnd);
        const std::size_t end = close == std::string_view::npos ? html.size() : close + 1;
        const bool empty = IsVoid(name);
        const bool keep = empty || (kept < limit && open.size() < depth);
        out.append(html, from, at - from);
        if (keep) {
            out.append(html, at, end - at);
            if (!empty) {
                ++kept;
                open.push_back(name);
            }
        } else if (!out.empty() && out.back() == '<') {
            // "<" + a dropped tag + "b>" would join into a new tag: the lone "<" becomes text.
            out.replace(out.size() - 1, 1, "&lt;");
        }
        from = end;
    }
    if (from < html.size()) {
        out.append(html, from, html.size() - from);
    }
    return out;
}
