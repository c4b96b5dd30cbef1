#include "editor/LyricLines.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The row-making steps done the slow way on the whole text: put the marker in front, take the
// text up to the first CR LF as the line, remove every copy of that line from the text, clean it.
QStringList MarkerAndRemove(const QString& text) {
    QStringList rows;
    QString work = text + u"\r\n"_s;
    for (;;) {
        work.prepend(u"#1024#");
        const qsizetype end = work.indexOf(u"\r\n");
        if (end < 0) {
            break;
        }
        QString line = work.left(end + 2);
        work.remove(line);
        line.remove(QStringLiteral("#1024#"));
        line.remove(QStringLiteral("\r\n"));
        qsizetype first = 0;
        while (first < line.size() && QStringView(u" \t\n\v\f\r").contains(line.at(first))) {
            ++first;
        }
        line = line.mid(first);
        if (!line.isEmpty()) {
            rows.append(line);
        }
    }
    return rows;
}

QString RandomText(QRandomGenerator& random) {
    static const QStringList pieces = {u"a"_s,   u"가"_s,  u" "_s,    u"\t"_s,    u"\v"_s,
                                       u"\f"_s,  u"\r"_s,  u"\n"_s,   u"\r\n"_s,  u"\r\n"_s,
                                       u"　"_s,  u"#"_s,   u"1024"_s, u"#1024"_s, u"1024#"_s,
                                       u"#10"_s, u"24#"_s, u"b"_s};
    QString text;
    const int count = random.bounded(40);
    for (int i = 0; i < count; ++i) {
        text += pieces.at(random.bounded(pieces.size()));
    }
    return text;
}

} // namespace

class TestLyricLines : public QObject {
    Q_OBJECT
private slots:
    void makesOneRowPerNonBlankLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("six lines, repeated line kept")
            << u"a\r\n\r\n  b\r\nb\r\n \r\nc"_s << QStringList{u"a"_s, u"b"_s, u"b"_s, u"c"_s};
        QTest::newRow("no line break") << u"하나뿐인 줄"_s << QStringList{u"하나뿐인 줄"_s};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("only blanks") << u" \t\r\n\f\v\r\n\r\n"_s << QStringList{};
        QTest::newRow("inner and trailing blanks stay")
            << u"\t 사랑  해 \t\r\n"_s << QStringList{u"사랑  해 \t"_s};
        QTest::newRow("double-byte space is not trimmed")
            << u"　가\r\n　\r\n"_s << QStringList{u"　가"_s, u"　"_s};
        QTest::newRow("typed markers vanish")
            << u"#1024#a#1024#b\r\n#1024#\r\n"_s << QStringList{u"ab"_s};
        QTest::newRow("a marker between CR and LF lets them go as a line break")
            << u"x\r#1024#\ny"_s << QStringList{u"xy"_s};
        QTest::newRow("lone CR and LF are not line breaks")
            << u"a\rb\nc\r\n\nd"_s << QStringList{u"a\rb\nc"_s, u"d"_s};
        // The whole-text removal would also take the later "#1024#a" line and join "x" to "b".
        QTest::newRow("a typed marker never costs another line")
            << u"a\r\n#1024#a\r\nx#1024#a\r\nb"_s << QStringList{u"a"_s, u"a"_s, u"xa"_s, u"b"_s};
    }
    void makesOneRowPerNonBlankLine() {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QCOMPARE(SplitLyricLines(text), rows);
    }

    // Without typed markers the rows are exactly those of the marker-and-remove steps; with them,
    // each line still goes through those steps on its own.
    void matchesTheMarkerAndRemoveSteps() {
        QRandomGenerator random(1024);
        int withMarker = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString text = RandomText(random);
            if (!text.contains(u"#1024#")) {
                QCOMPARE(SplitLyricLines(text), MarkerAndRemove(text));
                continue;
            }
            ++withMarker;
            QStringList perLine;
            for (const QString& line : text.split(u"\r\n"_s)) {
                perLine += MarkerAndRemove(line);
            }
            QCOMPARE(SplitLyricLines(text), perLine);
        }
        QVERIFY(withMarker > 1000);
    }
};

QTEST_APPLESS_MAIN(TestLyricLines)
#include "test_lyriclines.moc"
