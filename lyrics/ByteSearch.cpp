#include "lyrics/ByteSearch.h"

#include <cstring>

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
