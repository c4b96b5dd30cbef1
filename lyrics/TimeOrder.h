#pragma once
// Lines read from other formats come with their times in milliseconds, mostly already in order.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace lyrics {

// Puts (milliseconds, line) pairs in time order, equal times keeping their order; a list in
// order already is only checked.
template <class Line> void SortByTime(std::vector<std::pair<std::int64_t, Line>>& timed) {
    const auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(timed.begin(), timed.end(), earlier))
        std::stable_sort(timed.begin(), timed.end(), earlier);
}

} // namespace lyrics
