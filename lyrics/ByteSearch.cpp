#include "lyrics/ByteSearch.h"

#include <algorithm>
#include <cstring>

namespace lyrics {

void RemoveEvery(std::string& text, std::string_view pattern) {
    if (pattern.empty() || pattern.size() > text.size())
        return;
    // glibc's memmem is linear in the worst case (two-way matching for long patterns), and
    // a search restarts after each match, so the whole pass stays linear. Kept bytes move
    // down over removed ones; the text is only read ahead of where it is written.
    char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t read = 0;
    std::size_t write = 0;
    while (read + pattern.size() <= size) {
        const void* found = ::memmem(data + read, size - read, pattern.data(), pattern.size());
        if (!found)
            break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - data);
        if (write != read)
            std::memmove(data + write, data + read, at - read);
        write += at - read;
        read = at + pattern.size();
    }
    if (write != read)
        std::memmove(data + write, data + read, size - read);
    text.resize(write + (size - read));
}

std::string_view ClampedView(std::string_view text, std::int64_t first, std::int64_t count) {
    const auto size = static_cast<std::int64_t>(text.size());
    first = std::clamp<std::int64_t>(first, 0, size);
    count = std::clamp<std::int64_t>(count, 0, size - first);
    return text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

std::int64_t FindOffset(std::string_view text, std::string_view what) {
    // memmem skips ahead by the pattern; string_view::find compares at every first byte.
    if (what.empty())
        return 0;
    const void* found = ::memmem(text.data(), text.size(), what.data(), what.size());
    return found ? static_cast<const char*>(found) - text.data() : -1;
}

std::string ClampedMid(std::string_view text, std::int64_t first, std::int64_t count) {
    return std::string(ClampedView(text, first, count));
}

std::string CutElement(std::string& source, std::string_view open, std::string_view close) {
    const std::int64_t s = FindOffset(source, open);
    const std::int64_t e = FindOffset(source, close);
    std::string element = ClampedMid(source, s, e - s + static_cast<std::int64_t>(close.size()));
    RemoveEvery(source, element);
    RemoveEvery(element, open);
    RemoveEvery(element, close);
    return element;
}

} // namespace lyrics
