/*
 * Writes a lyrics document as markup and reads such markup back. Reading first tries a strict pass
 * that accepts just the regular layout, and falls back to cutting and removing elements from a
 * copy of the block when anything deviates. Both routes hand the body to ReadSyncLines, and
 * ParseMarkup then moves the unit markers out of each line's text. Texts are written without
 * escaping, so HoldsMarkupTag tells which ones would not read back as they were.
 */
#include "lyrics/Markup.h"

#include "lyrics/ByteSearch.h"
#include "lyrics/HeaderFields.h"
#include "lyrics/SyncLineReader.h"
#include "lyrics/UnitMarkup.h"

#include <algorithm>
#include <array>
#include <optional>

namespace lyrics {

namespace {

// The value goes in as it stands; a '<' in it is not escaped, and a header value holding one makes
// CanonicalHeader refuse the header.
void AppendElement(std::string& out, std::string_view name, std::string_view value) {
    out += '<';
    out += name;
    out += '>';
    out += value;
    out += "</";
    out += name;
    out += '>';
}

// The names of the block's structure the reader looks for besides the fields; "sync" opens with a
// blank after it.
constexpr std::array<std::string_view, 5> kStructureNames = {"liro", "header", "body", "sync",
                                                             "size"};

// Whether `text` at `at` (a '<') begins one of the element tags.
bool ElementTagAt(std::string_view text, std::size_t at) {
    // `at` must be the index of a '<' inside the text, so `at + 1` is at most its length and
    // substr cannot throw.
    std::string_view rest = text.substr(at + 1);
    const bool closing = rest.starts_with('/');
    if (closing)
        rest.remove_prefix(1);
    const auto opens = [&rest, closing](std::string_view name) {
        if (!rest.starts_with(name))
            return false;
        // The character after the name must match too, so "<body>" counts but "<bodywork>" does
        // not. An opening sync carries an attribute and needs the blank; its closing form ends in
        // '>' like the others.
        const char end = !closing && name == "sync" ? ' ' : '>';
        return rest.substr(name.size()).starts_with(end);
    };
    return std::any_of(kStructureNames.begin(), kStructureNames.end(), opens) ||
           std::any_of(kHeaderFields.begin(), kHeaderFields.end(),
                       [&opens](const CHeaderField& field) { return opens(field.name); });
}

} // namespace

bool HoldsMarkupTag(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return true;
    // The search resumes one character further on, so in "<<body>" the second '<' is still tried.
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (ElementTagAt(text, at))
            return true;
    }
    return false;
}

std::optional<std::string> ComposeMarkup(const CLyricsDocument& document) {
    if (document.lines.empty() || !document.lines.front().start)
        return std::nullopt;
    std::string out = "<liro><header>";
    for (const CHeaderField& field : kHeaderFields)
        AppendElement(out, field.name, document.header.*field.member);
    out += "</header><body>";
    for (const CSyncLine& line : document.lines) {
        // Stops at the first untimed line instead of skipping it, so a timed line after it is left
        // out as well.
        if (!line.start)
            break;
        out += "<sync start=";
        out += BlockStartText(*line.start);
        out += '>';
        // The line's unit starts are put back into its text here; TakeUnitMarkers undoes this when
        // the block is read.
        out += TextWithUnitMarkers(line);
        out += "</sync>";
    }
    out += "</body></liro>";
    return out;
}

namespace {

// Tags that steer how the general reading cuts the block apart. Field and sync tags are not among
// them: fields are looked for in the header alone, and sync elements are left to ReadSyncLines.
constexpr std::array<std::string_view, 8> kStructureTags = {
    "<liro>", "</liro>", "<header>", "</header>", "<body>", "</body>", "<size>", "</size>"};

// Removes the prefix only when it is there; on false the view is unchanged.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The header of the form every save writes: the eight fields, in any order, each once, each
// "<name>value</name>" with no '<' in its value and nothing between them.
std::optional<CLyricsHeader> CanonicalHeader(std::string_view text) {
    CLyricsHeader h;
    std::array<bool, kHeaderFields.size()> seen{};
    while (!text.empty()) {
        std::size_t f = 0;
        const auto opensField = [&text](std::string_view name) {
            // The length test comes first, so that indexing the character after the name stays in
            // range.
            return text.size() > name.size() + 1 && text[0] == '<' &&
                   text.substr(1).starts_with(name) && text[name.size() + 1] == '>';
        };
        while (f < kHeaderFields.size() && !opensField(kHeaderFields[f].name))
            ++f;
        // An unknown element or a repeated field ends the strict reading, and the general one
        // decides what the header means.
        if (f == kHeaderFields.size() || seen[f])
            return std::nullopt;
        seen[f] = true;
        const CHeaderField& field = kHeaderFields[f];
        text.remove_prefix(field.name.size() + 2);
        // The value ends at the first '<', which must begin the field's own closing tag; "a<b" as
        // a value therefore fails at the next check.
        const std::size_t end = text.find('<');
        if (end == std::string_view::npos)
            return std::nullopt;
        h.*field.member = std::string(text.substr(0, end));
        text.remove_prefix(end);
        if (!Consume(text, "</") || !Consume(text, field.name) || !Consume(text, ">"))
            return std::nullopt;
    }
    // A missing field also refuses the header, whereas an empty one, written as an open and close
    // tag, counts as seen.
    if (std::find(seen.begin(), seen.end(), false) != seen.end())
        return std::nullopt;
    return h;
}

// A block of the form every save writes, "<liro><header>...</header><body>...</body></liro>"
// and its size trailer, the header canonical and the body free of the outer tags, read
// directly: each search and removal of the general reading then finds its element at its one
// place. Nothing for any other block.
std::optional<CLyricsDocument> CanonicalMarkup(std::string_view block) {
    std::string_view text = block;
    if (!Consume(text, "<liro><header>"))
        return std::nullopt;
    const std::size_t headerEnd = text.find("</header><body>");
    if (headerEnd == std::string_view::npos)
        return std::nullopt;
    auto header = CanonicalHeader(text.substr(0, headerEnd));
    if (!header)
        return std::nullopt;
    text.remove_prefix(headerEnd + std::string_view("</header><body>").size());
    constexpr std::string_view kEnd = "</body></liro><size>";
    // Searches from the back, so the body reaches to the last such ending; an earlier one falls
    // inside the body and is refused by the tag check below.
    const std::size_t bodyEnd = text.rfind(kEnd);
    if (bodyEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view body = text.substr(0, bodyEnd);
    std::string_view trailer = text.substr(bodyEnd + kEnd.size());
    if (!trailer.ends_with("</size>"))
        return std::nullopt;
    trailer.remove_suffix(std::string_view("</size>").size());
    if (trailer.find('<') != std::string_view::npos)
        return std::nullopt;
    // The general reading would remove or cut at a structure tag inside the body, so a body
    // holding one is left to it; otherwise the two readings could differ.
    for (std::size_t at = body.find('<'); at != std::string_view::npos; at = body.find('<', at + 1))
        for (const std::string_view tag : kStructureTags)
            if (body.compare(at, tag.size(), tag) == 0)
                return std::nullopt;
    return CLyricsDocument{*std::move(header), ReadSyncLines(body)};
}

} // namespace

namespace {

CLyricsDocument ParseBlock(std::string_view block) {
    if (auto document = CanonicalMarkup(block))
        return *std::move(document);
    // A copy, because the steps below take the text apart in place.
    std::string text(block);
    // The trailer goes first, so that its digits cannot end up among the texts.
    CutElement(text, "<size>", "</size>");
    RemoveEvery(text, "<liro>");
    RemoveEvery(text, "</liro>");

    CLyricsDocument document;
    std::string header = CutElement(text, "<header>", "</header>");
    for (const CHeaderField& field : kHeaderFields) {
        std::string open = "<";
        open.append(field.name).append(">");
        std::string close = "</";
        close.append(field.name).append(">");
        document.header.*field.member = CutElement(header, open, close);
    }
    // What is left of the block after the body is ignored, so the body is cut out in place.
    const std::int64_t s = FindOffset(text, "<body>");
    const std::int64_t e = FindOffset(text, "</body>");
    // The added 7 is the length of "</body>", so the view covers both tags: in "<body>ab</body>" s
    // is 0, e is 8 and the length is 15.
    const std::string_view body = ClampedView(text, s, e - s + 7);
    // The end is erased before the front: this leaves the body's offset as it was, and the next
    // line needs it again.
    text.erase(static_cast<std::size_t>(body.data() - text.data()) + body.size());
    text.erase(0, static_cast<std::size_t>(body.data() - text.data()));
    RemoveEvery(text, "<body>");
    RemoveEvery(text, "</body>");
    document.lines = ReadSyncLines(text);
    return document;
}

} // namespace

CLyricsDocument ParseMarkup(std::string_view block) {
    CLyricsDocument document = ParseBlock(block);
    // Runs after either reading, so the lines come out alike whichever route ParseBlock took.
    for (CSyncLine& line : document.lines)
        TakeUnitMarkers(line);
    return document;
}

} // namespace lyrics
