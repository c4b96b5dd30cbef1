// Times how "가사 입력" cuts a large pasted text: 20,000 lines, about 1 MB as CP949 bytes.
#include "editor/LyricLines.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>

int main() {
    // A mix of Hangul (two bytes each in CP949), ASCII, blanks and empty lines, as pasted lyrics
    // are.
    const QString verse =
        QString::fromUtf8("  너를 처음 만난 그날 밤 하늘엔 별이 가득했지 la la la   ");
    QString text;
    int lines = 0;
    while (lines < 20000) {
        text += verse;
        text += QString::number(lines);
        text += u"\r\n";
        ++lines;
        if (lines % 8 == 0) {
            text += u"\r\n";
        }
    }
    // CP949 takes one byte for ASCII and two for every Hangul syllable.
    const auto bytes = text.size() + std::count_if(text.cbegin(), text.cend(),
                                                   [](QChar c) { return c.unicode() >= 0x80; });

    qint64 best = -1;
    qsizetype rows = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        rows = SplitLyricLines(text).size();
        const qint64 elapsed = timer.nsecsElapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    std::printf("SplitLyricLines: %lld CP949 bytes, %lld rows, best of 5: %.2f ms\n",
                static_cast<long long>(bytes), static_cast<long long>(rows), best / 1e6);
    return rows == 20000 ? 0 : 1;
}
