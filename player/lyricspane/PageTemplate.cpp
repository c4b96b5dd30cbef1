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
        filled.append(source, from, at - from).append(text);
        from = at + Placeholder.size();
    }
    filled.append(source, from);
    return filled;
}

std::optional<std::string> FillTemplate(const std::string& templatePath, std::string_view text) {
    // A regular file only, opened without waiting: a template that is a FIFO or a device (or a
    // link to one) would stall the window or never end.
    lyrics::CRegularFile file(AT_FDCWD, templatePath, O_RDONLY);
    std::string whole;
    if (!file.Valid() || file.Status().st_size > static_cast<off_t>(MaxPageSize) ||
        !file.ReadAt(0, static_cast<size_t>(file.Status().st_size), whole)) {
        return std::nullopt;
    }
    // Each placeholder takes the whole text: a template full of them and a long line would make
    // a page of their product.
    if (CountPlaceholders(whole) >
        (MaxPageSize - whole.size()) / std::max<size_t>(text.size(), 1)) {
        return std::nullopt;
    }
    const bool media = IsMediaLine(text);
    std::string page;
    size_t from = 0;
    while (from < whole.size()) {
        size_t end = whole.find('\n', from);
        end = end == std::string::npos ? whole.size() : end + 1;
        page += FillTemplateLine(std::string_view(whole).substr(from, end - from), text, media);
        from = end;
    }
    return page;
}
