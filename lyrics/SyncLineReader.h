#pragma once
// The lines of a lyrics body: repeatedly take the text from the first "<sync " to the first
// "</sync>", remove every occurrence of it from the body, and read a line from it.

#include "lyrics/LyricsDocument.h"

#include <string_view>
#include <vector>

namespace lyrics {

// The lines of a body text, in about linear time.
std::vector<CSyncLine> ReadSyncLines(std::string_view body);

// The line of one element: the start is the text between the first "=" and the first ">" (read
// by ParseBlockStart), the lyric text the text between that ">" and the first "</sync>".
CSyncLine SyncLineOfElement(std::string_view element);

} // namespace lyrics
