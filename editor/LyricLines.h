#pragma once
// How "가사 입력" cuts a pasted lyrics text into timing-list rows.

#include <QString>
#include <QStringList>
#include <QStringView>

// The lyric lines of a text whose line breaks are CR LF, in order: from each line every "#1024#"
// and CR LF is removed, then single-byte white space at its front; lines left empty are dropped.
// Inner and trailing white space and double-byte spaces stay. Linear in the length of the text.
QStringList SplitLyricLines(QStringView text);
