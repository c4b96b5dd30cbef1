#pragma once
// LRC lyrics files ("[mm:ss.xx]text" lines, UTF-8) to and from the suite's timed lines.

#include "lyrics/LyricsDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// [ar:], [ti:], [al:] and [by:] lines for the non-empty artist, title, album and editor, then one
// "[mm:ss.xx]text" line per timed line, all in UTF-8. Line breaks inside a text become blanks.
std::string LrcText(const lyrics::CLyricsDocument& document);

// The timed lines of an LRC text: a line with several time tags gives several lines, times are
// rounded down to tenths, and the lines are ordered by time (stable). Other tags and lines
// without a time tag are skipped. Texts must be writable in CP949; on failure `error` names the
// line.
std::optional<std::vector<lyrics::CSyncLine>> LrcLines(std::string_view utf8, std::string& error);
