/*
 * Reads a skin template whole, then fills it with one lyric line after another. Read counts the
 * placeholders once, so that Fill can bound the page's size before building anything. Fill then
 * cuts the template at its line ends and joins what FillTemplateLine makes of each piece.
 */
#include "player/lyricspane/PageTemplate.h"

#include "lyrics/ByteSearch.h"
#include "lyrics/RegularFile.h"

#include <algorithm>
#include <fcntl.h>

namespace {

constexpr std::string_view Placeholder = "VOXLIRO";

// Placeholders in a text, counted in one pass.
size_t CountPlaceholders(std::string_view text) {
    size_t count = 0;
    for (size_t at = text.find(Placeholder); at != std::string_view::npos;
         at = text.find(Placeholder, at + Placeholder.size())) {
        ++count;
    }
    return count;
}

} // namespace

bool IsMediaLine(std::string_view text) {
    return text.find("<img") != std::string_view::npos ||
           text.find("<embed") != std::string_view::npos;
}

std::string FillTemplateLine(std::string_view line, std::string_view text, bool media) {
    std::string source(line);
    if (media) {
        lyrics::RemoveEvery(source, "<h5>");
        lyrics::RemoveEvery(source, "</h5>");
    }
    std::string filled;
    filled.reserve(source.size() + text.size());
    size_t from = 0;
    for (size_t at = source.find(Placeholder); at != std::string::npos;
         at = source.find(Placeholder, from)) {
        // The search goes on in source, past the word just replaced, so a placeholder inside the
        // text stays as it is.
        filled.append(source, from, at - from).append(text);
        from = at + Placeholder.size();
    }
    filled.append(source, from);
    return filled;
}

std::optional<CPageTemplate> CPageTemplate::Read(const std::string& path) {
    lyrics::CRegularFile file(AT_FDCWD, path, O_RDONLY | O_NOFOLLOW);
    std::string bytes;
    // The size is checked before the read, so at most MaxPageBytes are asked for; Fill's
    // subtraction relies on this bound too.
    if (!file.Valid() || file.Status().st_size > static_cast<off_t>(MaxPageBytes) ||
        !file.ReadAt(0, static_cast<size_t>(file.Status().st_size), bytes)) {
        return std::nullopt;
    }
    return CPageTemplate(std::move(bytes));
}

CPageTemplate::CPageTemplate(std::string bytes)
    : m_bytes(std::move(bytes)), m_placeholders(CountPlaceholders(m_bytes)) {}

std::optional<std::string> CPageTemplate::Fill(std::string_view text) const {
    // Each placeholder takes the whole text: a template full of them and a long line would make
    // a page of their product. (The template's own bytes are within the bound.)
    const size_t growth = text.size() > Placeholder.size() ? text.size() - Placeholder.size() : 0;
    // Dividing avoids a product that could overflow. With 5536 template bytes and a text of 107,
    // growth is 100 and 60000 / 100 lets 600 placeholders through; 601 are refused.
    if (growth > 0 && m_placeholders > (MaxPageBytes - m_bytes.size()) / growth) {
        return std::nullopt;
    }
    const bool media = IsMediaLine(text);
    std::string page;
    size_t from = 0;
    while (from < m_bytes.size()) {
        size_t end = m_bytes.find('\n', from);
        // The newline stays with its line; a last line without one runs to the end.
        end = end == std::string::npos ? m_bytes.size() : end + 1;
        page += FillTemplateLine(std::string_view(m_bytes).substr(from, end - from), text, media);
        from = end;
    }
    return page;
}
