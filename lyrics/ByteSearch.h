#pragma once
// Byte-string removal in linear time, whatever the pattern (std::string::find can take time
// proportional to text length times pattern length).

#include <string>
#include <string_view>

// Removes every occurrence of `pattern` from `text` in one left-to-right pass, in place;
// occurrences that the removal itself joins together stay. An empty pattern removes nothing.
void RemoveEvery(std::string& text, std::string_view pattern);
