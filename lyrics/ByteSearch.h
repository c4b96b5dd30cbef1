#pragma once
// Byte-string removal in linear time, whatever the pattern (std::string::find can take time
// proportional to text length times pattern length).

#include <string>
#include <string_view>

// `text` with every occurrence of `pattern` removed in one left-to-right pass; occurrences that
// the removal itself joins together stay. An empty pattern removes nothing.
std::string RemoveEvery(std::string_view text, std::string_view pattern);
