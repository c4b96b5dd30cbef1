#include "lyrics/Markup.h"

#include "lyrics/ByteSearch.h"
#include "lyrics/SyncLineReader.h"

#include <algorithm>
#include <array>

namespace lyrics {

namespace {

void AppendElement(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += '>';
    out += value;
    out += "</";
    out += name;
    out += '>';
}

// The names the reader looks for; "sync" opens with a blank after it.
constexpr std::array<std::string_view, 13> kElementNames = {
    "liro",  "header", "body",    "sync",   "size",  "artist",    "title",
    "album", "year",   "comment", "editor", "genre", "artist_url"};

// Whether `text` at `at` (a '<') begins one of the element tags.
bool ElementTagAt(std::string_view text, std::size_t at) {
    std::string_view rest = text.substr(at + 1);
    const bool closing = rest.starts_with('/');
    if (closing)
        rest.remove_prefix(1);
    for (const std::string_view name : kElementNames) {
        if (!rest.starts_with(name))
            continue;
        const std::string_view after = rest.substr(name.size());
        const char end = !closing && name == "sync" ? ' ' : '>';
        if (after.starts_with(end))
            return true;
    }
    return false;
}

} // namespace

bool HoldsMarkupTag(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return true;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (ElementTagAt(text, at))
            return true;
    }
    return false;
}

std::optional<std::string> ComposeMarkup(const CLyricsDocument& document) {
    if (document.lines.empty() || document.lines.front().start.empty())
        return std::nullopt;
    const CLyricsHeader& h = document.header;
    std::string out = "<liro><header>";
    AppendElement(out, "artist", h.artist);
    AppendElement(out, "title", h.title);
    AppendElement(out, "album", h.album);
    AppendElement(out, "year", h.year);
    AppendElement(out, "genre", h.genre);
    AppendElement(out, "comment", h.comment);
    AppendElement(out, "editor", h.editor);
    AppendElement(out, "artist_url", h.artist_url);
    out += "</header><body>";
    for (const CSyncLine& line : document.lines) {
        if (line.start.empty())
            break;
        out += "<sync start=";
        out += line.start;
        out += '>';
        out += line.text;
        out += "</sync>";
    }
    out += "</body></liro>";
    return out;
}

CLyricsDocument ParseMarkup(std::string_view block) {
    std::string text(block);
    CutElement(text, "<size>", "</size>");
    RemoveEvery(text, "<liro>");
    RemoveEvery(text, "</liro>");

    CLyricsDocument document;
    std::string header = CutElement(text, "<header>", "</header>");
    CLyricsHeader& h = document.header;
    const std::array<std::pair<std::string*, std::string_view>, 8> fields{{
        {&h.artist, "artist"},
        {&h.title, "title"},
        {&h.album, "album"},
        {&h.year, "year"},
        {&h.genre, "genre"},
        {&h.comment, "comment"},
        {&h.editor, "editor"},
        {&h.artist_url, "artist_url"},
    }};
    for (const auto& [field, name] : fields) {
        std::string open = "<";
        open.append(name).append(">");
        std::string close = "</";
        close.append(name).append(">");
        *field = CutElement(header, open, close);
    }
    // What is left of the block after the body is ignored, so the body is cut out in place.
    const std::int64_t s = FindOffset(text, "<body>");
    const std::int64_t e = FindOffset(text, "</body>");
    const std::string_view body = ClampedView(text, s, e - s + 7);
    text.erase(static_cast<std::size_t>(body.data() - text.data()) + body.size());
    text.erase(0, static_cast<std::size_t>(body.data() - text.data()));
    RemoveEvery(text, "<body>");
    RemoveEvery(text, "</body>");
    document.lines = ReadSyncLines(text);
    return document;
}

std::string PlainLyricsText(const CLyricsDocument& document) {
    std::string out;
    for (const CSyncLine& line : document.lines) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

} // namespace lyrics
