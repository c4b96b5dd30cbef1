/*
 * Checks how SplitTextLines cuts a block of bytes into lines under a 4095-byte limit. Table rows
 * pair content with the expected lines, and the test turns each refused line into a visible
 * marker, so one list comparison covers both text and refusal. A separate case guards the running
 * time on a very long line.
 */
#include "platform/LinePieces.h"

#include <QTest>

using Lines = QList<QByteArray>; // a refused line shows as "<too long>"
Q_DECLARE_METATYPE(Lines)

class TestTextLines : public QObject {
    Q_OBJECT
private slots:
    void splitsAndRefusesWholeLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Lines>("lines");
        // 4093 bytes plus CR LF make 4095, exactly the limit the test passes, so the line ending
        // counts towards it.
        const QByteArray fits(4093, 'a');
        QTest::newRow("CR LF, LF and a last line without one")
            << QByteArray("a\r\nb\nc") << Lines{"a", "b", "c"};
        QTest::newRow("empty lines count") << QByteArray("\r\n\n") << Lines{"", ""};
        QTest::newRow("CR inside a line stays") << QByteArray("a\rb\r\n") << Lines{"a\rb"};
        QTest::newRow("empty") << QByteArray() << Lines{};
        QTest::newRow("4095 bytes with CR LF fit") << fits + "\r\n" << Lines{fits};
        // The path is 10 bytes, so 10 + 4084 + 2 for CR LF gives 4096, one over the limit.
        QTest::newRow("4096 bytes are refused whole, the next line counts")
            << "/x/voxliro" + QByteArray(4084, 'Z') + "\r\n/x/next\r\n"
            << Lines{"<too long>", "/x/next"};
        QTest::newRow("a long last line without a line feed")
            << "ok\n" + QByteArray(5000, 'x') << Lines{"ok", "<too long>"};
    }
    void splitsAndRefusesWholeLines() {
        QFETCH(QByteArray, content);
        QFETCH(Lines, lines);
        Lines read;
        for (const CTextLine& line : SplitTextLines(content, 4095)) {
            // A refused line must carry no text, so that a cut-off path cannot be taken for a real
            // one.
            QVERIFY(!line.tooLong || line.text.isEmpty());
            read << (line.tooLong ? QByteArray("<too long>") : line.text);
        }
        QCOMPARE(read, lines);
    }

    // One line feed in 64 MB: a reader that looks for the next line feed from every piece's
    // start again takes minutes here.
    void readsAHugeLineInOnePass() {
        const QByteArray content = QByteArray(64 << 20, 'x') + "\nend";
        const std::vector<CTextLine> lines = SplitTextLines(content, 4095);
        QCOMPARE(lines.size(), size_t(2));
        QVERIFY(lines[0].tooLong);
        QCOMPARE(lines[1].text, QByteArray("end"));
    }
};

QTEST_APPLESS_MAIN(TestTextLines)
#include "test_textlines.moc"
