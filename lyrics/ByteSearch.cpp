#include "lyrics/ByteSearch.h"

#include <cstring>

std::string RemoveEvery(std::string_view text, std::string_view pattern) {
    if (pattern.empty() || pattern.size() > text.size())
        return std::string(text);
    // glibc's memmem is linear in the worst case (two-way matching for long patterns), and
    // a search restarts after each match, so the whole pass stays linear.
    std::string out;
    std::size_t kept = 0;
    while (kept + pattern.size() <= text.size()) {
        const void* found = ::memmem(text.data() + kept, text.size() - kept, pattern.data(),
                                     pattern.size());
        if (!found)
            break;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
        out.append(text.substr(kept, at - kept));
        kept = at + pattern.size();
    }
    out.append(text.substr(kept));
    return out;
}
