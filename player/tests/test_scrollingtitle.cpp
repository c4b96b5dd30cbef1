// The scrolling title: how a track's title is composed, and how it turns by bytes.
#include "platform/CodePage.h"
#include "player/windows/ScrollingTitle.h"

#include <QTest>

class ScrollingTitleTest : public QObject {
    Q_OBJECT
private slots:
    void compose_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("text");
        const QString name70 = QString(63, 'a');
        QTest::newRow("70 characters, no padding") << name70 << ""
                                                   << ""
                                                   << " TITLE:" + name70;
        // 20 characters, padded to 61, and only then "_" and "-" doubled.
        QTest::newRow("20 padded, then doubled") << "my_song-title.mp3"
                                                 << ""
                                                 << ""
                                                 << " TITLE:my  song  title" + QString(41, ' ');
        // One "?" for a character the code page lacks, the rest of the name kept.
        QTest::newRow("character CP949 lacks") << QStringLiteral("가\U0001F3B5b.mp3") << ""
                                               << ""
                                               << " TITLE:가?b" + QString(50, ' ');
        QTest::newRow("fields with labels")
            << "song.mp3"
            << "http://a.b/"
            << "hi"
            << " TITLE:song  Home:http://a.b/  Comment:hi" + QString(61 - 41, ' ');
    }
    void compose() {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QString, comment);
        QFETCH(QString, text);
        CScrollingTitle title;
        title.Step();
        title.Compose(name, *ToAnsi(url), "", *ToAnsi(comment));
        QCOMPARE(title.Offset(), 0);
        QCOMPARE(FromAnsi(title.Text()), text);
    }

    void startsWithTheGreetingAndTurnsByTwoBytes() {
        CScrollingTitle title;
        const QString greeting = QStringLiteral("         MY FRIEND VOXLIRO         ");
        QCOMPARE(title.Step(), greeting);
        QCOMPARE(title.Step(), greeting.mid(2) + greeting.left(2));
        // 35 bytes: offsets 0, 2, ..., 34, then back to 0.
        for (int i = 2; i < 18; ++i) {
            title.Step();
        }
        QCOMPARE(title.Offset(), 0);
        QCOMPARE(title.Step(), greeting);
    }

    // A Korean title turns by bytes; where a turn falls inside a character, both halves are shown
    // as blanks, never as stray symbols.
    void koreanTitleTurnsWithoutGarbage() {
        CScrollingTitle title;
        title.Compose(QStringLiteral("x가나"), "", "", "");
        // " TITLE:x" is 8 bytes, then 가 and 나 (2 bytes each), then 49 spaces.
        QCOMPARE(title.Text().size(), size_t(61));
        QStringList shown;
        for (int i = 0; i < 6; ++i) {
            shown << title.Step();
        }
        QCOMPARE(shown[4], QStringLiteral("가나") + QString(49, ' ') + " TITLE:x");
        QCOMPARE(shown[5], QStringLiteral("나") + QString(49, ' ') + " TITLE:x가");

        // Without the "x" the characters start at an odd byte, and even offsets split them.
        title.Compose(QStringLiteral("가나"), "", "", "");
        QStringList turns;
        for (int i = 0; i < 31; ++i) {
            turns << title.Step();
        }
        QCOMPARE(turns[4], QStringLiteral(" 나") + QString(50, ' ') + " TITLE: ");
        for (const QString& text : turns + shown) {
            QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(text));
            QCOMPARE(AnsiLength(text), 61);
        }
    }

    // A title longer than the display is kept whole, but a step shows only the 61 bytes that fit,
    // rotated: the end runs into the start, and a Korean character cut at the right edge shows
    // as a blank.
    void longTitleShowsWhatFits() {
        CScrollingTitle title;
        const std::string comment(1 << 20, 'c');
        title.Compose(QStringLiteral("song.mp3"), "", "", comment);
        const QString head = QStringLiteral(" TITLE:song  Comment:"); // 21 bytes
        QCOMPARE(title.Text().size(), size_t(21 + comment.size()));
        QCOMPARE(title.Shown(), head + QString(40, 'c')); // what the display takes at once
        QCOMPARE(title.Step(), head + QString(40, 'c'));
        QCOMPARE(title.Step(), head.mid(2) + QString(42, 'c'));

        title.Compose(QStringLiteral("song"), "", "", std::string(100, 'c'));
        QStringList shown;
        for (int i = 0; i < 61; ++i) {
            shown << title.Step();
        }
        QCOMPARE(shown[60], QStringLiteral("c") + head + QString(39, 'c'));

        // " TITLE:x  Comment:" is 18 bytes, so the characters start at even offsets and every
        // right edge (an even offset + 61) falls inside one.
        title.Compose(QStringLiteral("x"), "", "", std::string(*ToAnsi(QString(50, u'가'))));
        QCOMPARE(title.Step(), QStringLiteral(" TITLE:x  Comment:") + QString(21, u'가') + " ");
        for (int i = 0; i < 70; ++i) {
            const QString text = title.Step();
            QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(text));
            QCOMPARE(AnsiLength(text), 61);
        }
    }
};

QTEST_MAIN(ScrollingTitleTest)
#include "test_scrollingtitle.moc"
