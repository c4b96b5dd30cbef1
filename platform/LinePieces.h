#pragma once
// The suite's small text files (skin.dat, uninstall.dat, pl.dat) are lists of lines, each at most
// a fixed number of bytes, as the reader of the original lists took them. A longer line was once
// cut into pieces, and a piece read as a line of its own names something else than the line does:
// such a line is now refused whole, and the lines after it still count.

#include <QByteArray>
#include <vector>

struct CTextLine {
    QByteArray text;      // the line without its line end (LF or CR LF)
    bool tooLong = false; // longer than the limit with its line end; text is then empty
};

// The lines of content in order, in one pass (time proportional to the content's size). A last
// line without a line feed counts as a line; an empty content has none.
std::vector<CTextLine> SplitTextLines(const QByteArray& content, qsizetype limit);
