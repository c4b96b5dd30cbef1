#pragma once
// The lyrics markup: "<liro><header>...</header><body><sync start=N>text</sync>...</body></liro>".

#include "lyrics/LyricsDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The markup of a document, or nothing when the document has no line or its first line is not
// timed. Lines from the first untimed one on are left out.
std::optional<std::string> ComposeMarkup(const CLyricsDocument& document);

// Reads a block text (markup, optionally followed by its "<size>N</size>" trailer) by search and
// removal. Never fails: damaged markup gives empty or stray fields and fewer lines. Cost grows
// about linearly with the input.
CLyricsDocument ParseMarkup(std::string_view block);

// The lyric texts of all lines, each followed by CR LF.
std::string PlainLyricsText(const CLyricsDocument& document);

// The `count` bytes of `text` from `first`; a negative first or count counts as 0 and the result
// ends at the end of the text at the latest.
std::string ClampedMid(std::string_view text, std::int64_t first, std::int64_t count);

// Takes the element from the first `open` to the first `close` out of `source`: every occurrence
// of the element's exact text is removed from `source` (one left-to-right pass), and the element
// is returned with every `open` and then every `close` removed from it.
std::string CutElement(std::string& source, std::string_view open, std::string_view close);
