#pragma once
// How the block carries a line's word timing: an empty element before each timed unit,
// "<span data-word=12345></span>" (or "data-syllable=" for a line timed by syllable), the start
// in milliseconds; one more at the end of the text gives the end of the last unit. Empty inline
// elements draw nothing in any HTML renderer, so earlier readers show the line unchanged; the
// element stands between characters, so it fits anywhere a unit can begin, also inside or across a
// line's own tags (lyrics/README.md says why this form).

#include "lyrics/LyricsDocument.h"

#include <string>

namespace lyrics {

// The line's text with its unit starts written into it; the text itself for a line without.
std::string TextWithUnitMarkers(const CSyncLine& line);

// Takes the unit starts out of a line read from a block: the elements go from its text, and each
// one standing at the start of a unit times that unit. A line without them is left as it is.
void TakeUnitMarkers(CSyncLine& line);

} // namespace lyrics
