#include "editor/LyricLines.h"

namespace {

// The editor's own line marker; one typed into the lyrics is removed from its line.
constexpr QStringView kMarker = u"#1024#";
constexpr QStringView kLineBreak = u"\r\n";

// The white space of the C locale: double-byte spaces are lyrics, not padding.
bool IsSingleByteSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// One line as it ends up in the list, from its text without the terminating CR LF. Each removal
// is a single left-to-right pass: a CR LF that only forms once a marker is gone is removed too,
// but text joined by a removal is not searched again.
QString CleanLine(QStringView line) {
    QString clean = line.toString();
    if (line.contains(kMarker)) {
        clean.remove(kMarker.toString());
    }
    if (clean.contains(kLineBreak)) {
        clean.remove(kLineBreak.toString());
    }
    qsizetype first = 0;
    while (first < clean.size() && IsSingleByteSpace(clean.at(first))) {
        ++first;
    }
    return clean.mid(first);
}

} // namespace

QStringList SplitLyricLines(QStringView text) {
    QStringList lines;
    qsizetype begin = 0;
    while (begin <= text.size()) {
        qsizetype end = text.indexOf(kLineBreak, begin);
        if (end < 0) {
            end = text.size();
        }
        QString line = CleanLine(text.mid(begin, end - begin));
        if (!line.isEmpty()) {
            lines.append(std::move(line));
        }
        begin = end + kLineBreak.size();
    }
    return lines;
}
