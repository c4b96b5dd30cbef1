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

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// A tag's name runs, as the parser reads it, up to white space, '/' or '>': "<xmp,e>" is no xmp.
bool IsNameChar(char c) {
    return !IsSpace(c) && c != '/' && c != '>';
}

// Where a tag whose name ends at `at` ends, after its '>', as the parser reads its attributes: a
// '>' in a quoted value ends nothing (a quote opens a value only after "name ="); the end of
// the page ends it too.
std::size_t TagEnd(std::string_view html, std::size_t at) {
    enum class EState { Between, Name, AfterName, BeforeValue, Unquoted } state = EState::Between;
    for (; at < html.size(); ++at) {
        const char c = html[at];
        if (c == '>' && state != EState::BeforeValue) {
            return at + 1;
        }
        switch (state) {
        case EState::Between:
            state = IsSpace(c) || c == '/' ? EState::Between : EState::Name;
            break;
        case EState::Name:
        case EState::AfterName:
            state = c == '='     ? EState::BeforeValue
                    : c == '/'   ? EState::Between
                    : IsSpace(c) ? EState::AfterName
                                 : EState::Name;
            break;
        case EState::BeforeValue:
            if (c == '>') {
                return at + 1;
            }
            if (c == '"' || c == '\'') {
                at = html.find(c, at + 1);
                if (at == std::string_view::npos) {
                    return html.size();
                }
                state = EState::Between;
            } else if (!IsSpace(c)) {
                state = EState::Unquoted;
            }
            break;
        case EState::Unquoted:
            state = IsSpace(c) ? EState::Between : EState::Unquoted;
            break;
        }
    }
    return html.size();
}

// Elements whose content the parser takes as text until their end tag, never as markup.
bool IsRawText(const std::string& name) {
    static constexpr std::array<std::string_view, 10> raw = {
        "script", "style",   "title",    "textarea", "xmp",
        "iframe", "noembed", "noframes", "noscript", "plaintext"};
    return std::find(raw.begin(), raw.end(), name) != raw.end();
}

// Where a comment starting at `at` ("<!--") ends, as the parser ends it: after the first "-->"
// or "--!>", at once for "<!-->" and "<!--->", else at the end of the page. Ending it no later
// than the parser does, nothing the parser takes as markup passes as a comment.
std::size_t CommentEnd(std::string_view html, std::size_t at) {
    const std::size_t body = at + 4;
    if (html.compare(body, 1, ">") == 0) {
        return body + 1;
    }
    if (html.compare(body, 2, "->") == 0) {
        return body + 2;
    }
    std::size_t end = html.size();
    if (const std::size_t dashes = html.find("-->", body); dashes != std::string_view::npos) {
        end = dashes + 3;
    }
    if (const std::size_t bang = html.find("--!>", body); bang != std::string_view::npos) {
        end = std::min(end, bang + 4);
    }
    return end;
}

// Where the text of a raw-text element opened before `from` ends: at the first end tag of its
// name (in any case), the earliest the parser can end it; else at the end of the page.
std::size_t RawTextEnd(std::string_view html, std::size_t from, const std::string& name) {
    for (std::size_t at = html.find("</", from); at != std::string_view::npos;
         at = html.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (after <= html.size() && Lower(html.substr(at + 2, name.size())) == name &&
            (after == html.size() || std::isspace(static_cast<unsigned char>(html[after])) ||
             html[after] == '/' || html[after] == '>')) {
            return at;
        }
    }
    return html.size();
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
            const std::size_t stop = CommentEnd(html, at);
            out.append(html, from, stop - from);
            from = stop;
            continue;
        }
        const char next = html[at + 1];
        const bool closing = next == '/';
        if (next == '!' || next == '?' ||
            (closing && at + 2 < html.size() &&
             !std::isalpha(static_cast<unsigned char>(html[at + 2])) && html[at + 2] != '>')) {
            // A declaration or what the parser takes for a comment up to the first '>' ("<!x>",
            // "<?x>", "</ x>", "</<b>"): nothing in it is a tag.
            const std::size_t close = html.find('>', at);
            const std::size_t stop = close == std::string_view::npos ? html.size() : close + 1;
            out.append(html, from, stop - from);
            from = stop;
            continue;
        }
        const std::size_t nameStart = at + (closing ? 2 : 1);
        if (nameStart >= html.size() ||
            !std::isalpha(static_cast<unsigned char>(html[nameStart]))) {
            out.append(html, from, at + 1 - from); // a lone '<'
            from = at + 1;
            continue;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < html.size() && IsNameChar(html[nameEnd])) {
            ++nameEnd;
        }
        const std::string name = Lower(html.substr(nameStart, nameEnd - nameStart));
        if (closing) {
            // Ends the nearest open element of its name and all inside it.
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) {
                open.erase(std::next(match).base(), open.end());
            }
            // Passes whole, its attributes too (a tag inside them is none).
            const std::size_t end = TagEnd(html, nameEnd);
            out.append(html, from, end - from);
            from = end;
            continue;
        }
        const std::size_t end = TagEnd(html, nameEnd);
        const bool empty = IsVoid(name);
        const bool keep = empty || (kept < limit && open.size() < depth);
        out.append(html, from, at - from);
        if (keep) {
            out.append(html, at, end - at);
            if (!empty) {
                ++kept;
                open.push_back(name);
            }
            if (IsRawText(name)) {
                // Its text passes untouched: no tag in it is one, nor is a "<!--".
                const std::size_t stop = RawTextEnd(html, end, name);
                out.append(html, end, stop - end);
                from = stop;
                continue;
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
