/*
 * Builds a lyrics page from a template by putting the text in place of each placeholder.
 * FillTemplate reads the whole file, decides once through IsMediaLine whether the text carries an
 * image or embed tag, and passes the file line by line through FillTemplateLine. A template that
 * cannot be read gives nullopt.
 */
#include "player/PageTemplate.h"

#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view Placeholder = "VOXLIRO";

void EraseAll(std::string& s, std::string_view what) {
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) {
        s.erase(at, what.size());
    }
}

} // namespace

bool IsMediaLine(std::string_view text) {
    return text.find("<img") != std::string_view::npos ||
           text.find("<embed") != std::string_view::npos;
}

// The result grows in a separate string and the inserted text is not searched, so a placeholder
// within the text stays as it is. For media the h5 heading tags go first, leaving the image
// outside a heading.
std::string FillTemplateLine(std::string_view line, std::string_view text, bool media) {
    std::string source(line);
    if (media) {
        EraseAll(source, "<h5>");
        EraseAll(source, "</h5>");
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
    std::ifstream in(templatePath, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    const bool media = IsMediaLine(text);
    std::string page;
    size_t from = 0;
    while (from < whole.size()) {
        size_t end = whole.find('\n', from);
        // The newline stays with its line; a last line without one runs to the end of the file.
        end = end == std::string::npos ? whole.size() : end + 1;
        page += FillTemplateLine(std::string_view(whole).substr(from, end - from), text, media);
        from = end;
    }
    return page;
}
