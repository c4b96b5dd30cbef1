/*
 * Turns a lyrics block into a document by repeatedly cutting the first tagged element out of a
 * string and removing its text from what remains. Each cut shortens the string that the next one
 * searches, so the order of cuts is part of the result. Positions are signed, with -1 for "not
 * found", and go straight into the length arithmetic, where Mid clamps them.
 */
#pragma once
// The reading algorithm written out directly, with std::string search and replace; the reference
// that the linear-time reader must equal.

#include "lyrics/LyricsDocument.h"
#include "lyrics/UnitMarkup.h"

#include <string>

namespace naive {

// A negative start moves to 0 without shortening the count: Mid("abc", -1, 2) gives "ab".
inline std::string Mid(const std::string& text, long long first, long long count) {
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    const auto size = static_cast<long long>(text.size());
    if (first >= size)
        return {};
    return text.substr(static_cast<std::size_t>(first),
                       static_cast<std::size_t>(std::min(count, size - first)));
}

inline long long Find(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    return at == std::string::npos ? -1 : static_cast<long long>(at);
}

inline void ReplaceAll(std::string& text, const std::string& what) {
    // An empty pattern matches everywhere without advancing, so the loop below would never end.
    if (what.empty())
        return;
    std::string out;
    std::size_t from = 0;
    // One pass only: removing "ab" from "aabb" leaves the newly joined "ab".
    for (std::size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        out += text.substr(from, at - from);
    out += text.substr(from);
    text = out;
}

inline std::string Cut(std::string& source, const std::string& open, const std::string& close) {
    const long long s = Find(source, open);
    const long long e = Find(source, close);
    // With neither tag present, s and e are both -1, so this takes the first close.size() bytes.
    std::string element = Mid(source, s, e - s + static_cast<long long>(close.size()));
    ReplaceAll(source, element);
    ReplaceAll(element, open);
    ReplaceAll(element, close);
    return element;
}

inline lyrics::CLyricsDocument Parse(std::string block) {
    lyrics::CLyricsDocument d;
    Cut(block, "<size>", "</size>");
    ReplaceAll(block, "<liro>");
    ReplaceAll(block, "</liro>");
    std::string header = Cut(block, "<header>", "</header>");
    lyrics::CLyricsHeader& h = d.header;
    h.artist = Cut(header, "<artist>", "</artist>");
    h.title = Cut(header, "<title>", "</title>");
    h.album = Cut(header, "<album>", "</album>");
    h.year = Cut(header, "<year>", "</year>");
    h.genre = Cut(header, "<genre>", "</genre>");
    h.comment = Cut(header, "<comment>", "</comment>");
    h.editor = Cut(header, "<editor>", "</editor>");
    h.artist_url = Cut(header, "<artist_url>", "</artist_url>");
    std::string body = Cut(block, "<body>", "</body>");
    for (;;) {
        const long long s = Find(body, "<sync ");
        if (s < 0)
            break;
        const long long e = Find(body, "</sync>");
        // 7 is the length of "</sync>"; a missing or earlier closing tag gives a count of 0 or
        // less, hence an empty element that ends the loop.
        const std::string element = Mid(body, s, e - s + 7);
        if (element.empty())
            break;
        // Removes identical copies too, so a repeated element yields one line.
        ReplaceAll(body, element);
        const long long q = Find(element, "=");
        const long long g = Find(element, ">");
        const long long f = Find(element, "</sync>");
        // For "<sync start=90>end</sync>", q=11, g=14 and f=18 give "90" and "end".
        d.lines.push_back({lyrics::ParseBlockStart(Mid(element, q + 1, g - q - 1)),
                           Mid(element, g + 1, f - g - 1)});
    }
    return d;
}

// The earlier reading, then the unit starts taken out of each line as the suite's reader does.
inline lyrics::CLyricsDocument ParseAsSuite(std::string block) {
    lyrics::CLyricsDocument d = Parse(std::move(block));
    // Parse leaves unit starts in the text, so this pass is the only difference between the two
    // readings.
    for (lyrics::CSyncLine& line : d.lines)
        lyrics::TakeUnitMarkers(line);
    return d;
}

} // namespace naive
