#pragma once
// A line timed by units as the lyrics pane lays it out: every piece of a unit's text inside a
// span numbered with the unit, so the pane finds where each unit is drawn. The sung copy gives
// the spans the skin's sung class too; a skin says how sung text looks with a rule for that class
// in its template's style sheet (colours and backgrounds: the sung copy must lay out the same).

#include "lyrics/LyricsDocument.h"

#include <string>
#include <string_view>

// The class a skin styles sung text with.
inline constexpr std::string_view SungClass = "sung";

// The line's markup (CP949) with its units' pieces in "<span data-unit=N>" (and class "sung"
// when `sung`); the markup itself elsewhere.
std::string LineWithUnitSpans(const lyrics::CSyncLine& line, bool sung);

// Whether a template (its text filled with nothing) has a rule for the sung class: ".sung".
bool DefinesSungStyle(std::string_view page);
