#pragma once
// The one pair of conversions between Qt's text and the suite's CP949 byte strings.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// QString to CP949 bytes; nothing when a character cannot be represented.
std::optional<std::string> ToAnsi(const QString& text);

// CP949 bytes to QString; invalid bytes become U+FFFD.
QString FromAnsi(std::string_view bytes);

// Number of CP949 bytes the text takes, or -1 when it cannot be represented.
int AnsiLength(const QString& text);
