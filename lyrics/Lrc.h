#pragma once
// LRC lyrics files ("[mm:ss.xx]text" lines) to and from the suite's timed lines.

#include "lyrics/LyricsDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrics {

// One timed line of an LRC text, its text in UTF-8.
struct CLrcLine {
    CTime start; // offset applied, never negative
    std::string text;
    int number = 0; // the line of the file it came from, counting from 1
    // Enhanced LRC's word stamps "<mm:ss.xx>": where each stands in the text (UTF-8 offsets, in
    // order; one at the text's end ends the last word) and its time, offset applied.
    std::vector<std::pair<std::size_t, CTime>> words = {};

    bool operator==(const CLrcLine&) const = default;
};

struct CLrc {
    // Metadata tags in file order, keys in lower case ("ar", "ti", "al", "by", ...), values UTF-8
    // without surrounding blanks. The offset is applied to the lines, not kept here.
    std::vector<std::pair<std::string, std::string>> tags;
    // Ordered by time; lines of equal time keep the file's order.
    std::vector<CLrcLine> lines;

    // The value of the first tag `key`, or empty.
    std::string Tag(std::string_view key) const;
};

// An LRC file's bytes as UTF-8: a byte-order mark says UTF-8, UTF-16 LE or UTF-16 BE; without one,
// bytes that are valid UTF-8 are taken as such and anything else as CP949. Unpaired surrogates
// and bytes that are not CP949 become U+FFFD.
std::string LrcBytesToUtf8(std::string_view bytes);

// The texts of a file's lines come to at most this many bytes in all (a line's text counts once
// per stamp): a song's lyrics are a few kilobytes, an LRC file read at most 1 MiB. The lines
// that would go beyond it are left out.
inline constexpr std::size_t kMaxLrcText = std::size_t{4} << 20;

// The timed lines and tags of an LRC text in UTF-8. A line begins with one or more stamps
// "[mm:ss]", "[mm:ss.f]", "[mm:ss.ff]", "[mm:ss.fff]" or "[mm:ss:ff]" (minutes of any width,
// seconds of one or two digits; see ParseClock); each stamp gives the line's text at that time, in
// milliseconds. "[offset:+n]" (milliseconds) moves every stamp n earlier, a negative n later,
// never before 0. A stamp at or beyond 2^32 tenths, before or after the offset, is out of range.
// Other lines are skipped. Word stamps "<mm:ss.xx>" inside a text (enhanced LRC, as in
// "[00:12.00]<00:12.00>작은 <00:12.50>꽃잎 <00:13.10>하나<00:13.80>") leave the text and time
// the words they stand before.
CLrc ParseLrc(std::string_view utf8);

// ParseLrc after LrcBytesToUtf8.
CLrc ReadLrc(std::string_view bytes);

// The lines as the suite keeps them: texts in CP949, a character CP949 lacks written as '?'; the
// units that word stamps stand before timed (lyrics/LineUnits.h).
std::vector<CSyncLine> LrcSyncLines(const CLrc& lrc);

// The same, but a text CP949 cannot hold is refused: nothing, and `error` names its line.
std::optional<std::vector<CSyncLine>> LrcSyncLinesExact(const CLrc& lrc, std::string& error);

// A header and timed lines as LRC, all in UTF-8: a "[key:value]" line for each field LRC has a tag
// for (kHeaderFields' lrcTag: ar, ti, al, by) where not empty, then "[mm:ss.xx]text" per line in
// the given order ("[mm:ss.xxx]" for a start of odd milliseconds; ClockText). Line breaks inside
// a value or a text become blanks. A line's word stamps go into its text ("<mm:ss.xx>"), so a
// plain LRC reader sees the line stamps and an enhanced one the words.
std::string LrcText(const CLyricsHeader& utf8Header, const std::vector<CLrcLine>& lines);

// A line's word stamps for LrcText: one before each timed unit, and one for its end, at offsets
// of its text converted to UTF-8.
std::vector<std::pair<std::size_t, CTime>> LrcWordStamps(const CSyncLine& line);

// A document as LRC, the same way, converted from CP949: the timed lines in document order
// (untimed lines left out, a negative start as 0).
std::string LrcText(const CLyricsDocument& document);

} // namespace lyrics
