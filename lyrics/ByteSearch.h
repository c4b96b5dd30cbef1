#pragma once
// Byte-string removal in linear time, whatever the pattern (std::string::find can take time
// proportional to text length times pattern length).

#include <cstdint>
#include <string>
#include <string_view>

namespace lyrics {

// Removes every occurrence of `pattern` from `text` in one left-to-right pass, in place;
// occurrences that the removal itself joins together stay. An empty pattern removes nothing.
void RemoveEvery(std::string& text, std::string_view pattern);

// Offset of the first `what` in `text`, or -1.
std::int64_t FindOffset(std::string_view text, std::string_view what);

// ClampedMid without the copy; an empty result still points into the text.
std::string_view ClampedView(std::string_view text, std::int64_t first, std::int64_t count);

// The `count` bytes of `text` from `first`; a negative first or count counts as 0 and the result
// ends at the end of the text at the latest.
std::string ClampedMid(std::string_view text, std::int64_t first, std::int64_t count);

// Takes the element from the first `open` to the first `close` out of `source`: every occurrence
// of the element's exact text is removed from `source` (one left-to-right pass), and the element
// is returned with every `open` and then every `close` removed from it.
std::string CutElement(std::string& source, std::string_view open, std::string_view close);

} // namespace lyrics
