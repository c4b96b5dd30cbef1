#include "lyrics/ByteSearch.h"

#include <vector>

std::string RemoveEvery(std::string_view text, std::string_view pattern) {
    if (pattern.empty() || pattern.size() > text.size())
        return std::string(text);
    if (pattern.size() == 1) {
        std::string out;
        out.reserve(text.size());
        for (char c : text)
            if (c != pattern[0])
                out += c;
        return out;
    }
    // Knuth-Morris-Pratt; after a match the automaton restarts, so matches never overlap.
    std::vector<std::size_t> border(pattern.size(), 0);
    for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = border[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        border[i] = k;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0; // text before `kept` is decided
    std::size_t k = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k])
            k = border[k - 1];
        if (text[i] == pattern[k])
            ++k;
        if (k == pattern.size()) {
            const std::size_t start = i + 1 - pattern.size();
            out.append(text.substr(kept, start - kept));
            kept = i + 1;
            k = 0;
        }
    }
    out.append(text.substr(kept));
    return out;
}
