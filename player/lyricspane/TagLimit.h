#pragma once
// A bound on how deep a page can nest. The HTML renderer walks its element tree recursively, so a
// page nested tens of thousands deep (a lyric line of nothing but "<b>") would overflow the stack.
// Past the bound, opening tags of elements that hold content are dropped (their text stays);
// tags that hold nothing (br, img, ...), closing tags and comments pass untouched. No element can
// be deeper than the number of such opening tags, plus the few the parser adds itself.

#include <cstddef>
#include <string>
#include <string_view>

// The most opening tags of content elements a page keeps.
inline constexpr std::size_t MaxOpeningTags = 500;

// UTF-8 or CP949 bytes in, the same bytes out, less the opening tags past the limit.
std::string LimitOpeningTags(std::string_view html, std::size_t limit = MaxOpeningTags);
