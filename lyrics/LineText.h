#pragma once
// A lyric line as a reader sees it. Lyric lines are HTML by design (a picture, a bold word), but a
// panel or a lock screen wants words: this strips the markup from the CP949 bytes without loading
// anything it names (no stylesheet, no import, no picture), in one pass whatever the nesting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

// Only this much of a line is read: a line that holds more is hostile or broken, and a caller on
// the window thread must not stall on it.
inline constexpr std::size_t kLineTextInputLimit = 256 * 1024;
// The text given back is cut at this many bytes (never inside a double-byte character).
inline constexpr std::size_t kLineTextLimit = 4096;

// The text of a lyric line (CP949 bytes in, CP949 bytes out): tags and comments dropped, the
// contents of <script> and <style> dropped, &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric
// references decoded (a character CP949 lacks becomes "?"), every run of white space one blank,
// <br> and the edges of blocks (p, div, li, headings, table rows) a line break; no blank or break
// at either end. A "<" that starts no tag, or a "&" that starts no known reference, stays as is.
std::string LineText(std::string_view html);

// LineText's text with, for each of its bytes, where in the markup the character it comes from
// stands: from `sources` up to `ends` (a character reference as a whole; a blank between words
// at the next word's start, empty).
struct CMappedLineText {
    std::string text;
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> ends;
};
CMappedLineText MappedLineText(std::string_view html);

} // namespace lyrics
