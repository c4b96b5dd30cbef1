#pragma once
// The units a lyric line is sung in: its words, or in syllable mode each Hangul syllable block
// (other text still by word). Units are found in the line's text as a reader sees it
// (LineText), never in its markup, so a bold word or a picture changes nothing.

#include "lyrics/LyricsDocument.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lyrics {

struct CLineUnit {
    std::string text;   // CP949, as LineText gives it
    std::size_t source; // offset in the line's markup of the unit's first character
    std::size_t at;     // offset in LineText's text of the line
    // Where its characters stand in the markup: runs of text between tags, in order.
    std::vector<std::pair<std::size_t, std::size_t>> pieces = {};
};

// The units of a line's markup in `mode`. A word is text between blanks or line breaks; in
// syllable mode every Hangul syllable starts a unit, except that punctuation before the first one
// of a word joins it, and a run of other letters or digits after a syllable starts a unit of its
// own ("Love사랑!" is "Love", "사", "랑!").
std::vector<CLineUnit> LineUnits(std::string_view html, UnitMode mode);

// Whether the two bytes at `at` are a CP949 Hangul syllable (KS X 1001's 2,350 and the
// extension's 8,822, together U+AC00 to U+D7A3).
bool IsHangulSyllable(std::string_view cp949, std::size_t at);

// Times the units of a line that begin at the given offsets of its text (in text order; an
// offset at the text's end ends the last unit); offsets where no unit begins time nothing, and
// a line where only its first unit is timed is timed whole. In
// `mode`, or without one by word when every offset begins a word and else by syllable.
void TimeUnitsAt(CSyncLine& line, const std::vector<std::pair<std::size_t, CTime>>& starts,
                 std::optional<UnitMode> mode = std::nullopt);

// Gives the line a new text and keeps the start of every unit that stays: the units of the old
// and the new text are matched in order by their texts (longest common sequence), and a unit
// without a match is untimed.
void SetLineText(CSyncLine& line, std::string text);

} // namespace lyrics
