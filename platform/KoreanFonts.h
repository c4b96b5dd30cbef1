#pragma once
// Korean dialog fonts: the faces the windows ask for ("굴림", "돋움") do not exist on Linux, so
// each maps to an ordered list of installed families that look and measure alike.

#include <QStringList>

// Families to try for a face name, best first; unknown faces are tried as they are, then with
// the same fallbacks so that Hangul always has a font.
QStringList KoreanFontFamilies(const QString& face);
