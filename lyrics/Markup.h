#pragma once
// The lyrics markup: "<liro><header>...</header><body><sync start=N>text</sync>...</body></liro>".

#include "lyrics/LyricsDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lyrics {

// The markup of a document, or nothing when the document has no line or its first line is not
// timed. Lines from the first untimed one on are left out.
std::optional<std::string> ComposeMarkup(const CLyricsDocument& document);

// Reads a block text (markup, optionally followed by its "<size>N</size>" trailer) by search and
// removal. Never fails: damaged markup gives empty or stray fields and fewer lines. Cost grows
// about linearly with the input.
CLyricsDocument ParseMarkup(std::string_view block);

// Whether a text holds a NUL byte or one of the markup's own element tags (<liro>, <header>,
// <body>, "<sync ", <size>, the eight header fields, each opening or closing), any of which
// would change how the markup reads back. Other tags, such as HTML's <img>, are plain text.
bool HoldsMarkupTag(std::string_view text);

} // namespace lyrics
