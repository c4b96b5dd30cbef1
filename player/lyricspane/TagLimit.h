#pragma once
// A bound on how much and how deep a page can nest. The HTML renderer walks its element tree
// recursively, so a page nested tens of thousands deep (a lyric line of nothing but "<b>") would
// overflow the stack, and its styles and layout cost the square of the depth. Opening tags of
// elements that hold content are dropped (their text stays) past a count, and where they would
// open more elements than a depth inside one another; tags that hold nothing (br, img, ...),
// closing tags and comments pass untouched. Depth is counted from the tags as written: a closing
// tag ends the nearest open element of its name and those opened inside it, and one that names
// no open element ends nothing. Elements the parser closes by itself (a "<p>" in a "<p>") count
// as still open, so the count is never below the parser's. Comments end where the parser ends
// them ("<!-->" at once), and the text of a kept script, style, title, textarea and the like
// passes untouched up to its end tag, so nothing the parser takes as a tag passes uncounted.

#include <cstddef>
#include <string>
#include <string_view>

// The most opening tags of content elements a page keeps, and the most it keeps open at once.
inline constexpr std::size_t MaxOpeningTags = 500;
inline constexpr std::size_t MaxOpenElements = 64;

// UTF-8 or CP949 bytes in, the same bytes out, less the opening tags past the limits.
std::string LimitOpeningTags(std::string_view html, std::size_t limit = MaxOpeningTags,
                             std::size_t depth = MaxOpenElements);
