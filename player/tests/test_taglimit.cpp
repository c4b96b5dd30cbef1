// The nesting bound on pages: opening tags of content elements past the limit go, their text and
// everything else stays.
#include "player/lyricspane/TagLimit.h"

#include <QTest>

// Each row gives a page, a nesting limit and the exact bytes LimitOpeningTags must return, so a
// changed byte in kept text fails too.
class TagLimitTest : public QObject {
    Q_OBJECT
private slots:
    void limits_data() {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("under the limit")
            << QByteArray("<p><b>x</b></p>") << 2 << QByteArray("<p><b>x</b></p>");
        // The b uses the one level allowed, so i, with its attribute, and u go. Their closing tags
        // stay, unmatched.
        QTest::newRow("past the limit") << QByteArray("<b><i a=\"1\"><u>x</u></i></b>y") << 1
                                        << QByteArray("<b>x</u></i></b>y");
        QTest::newRow("empty elements do not count")
            << QByteArray("<br><img src=a.png><B>x<BR>") << 1
            << QByteArray("<br><img src=a.png><B>x<BR>");
        // The commented tags take no level, and the stray closing tag earns no extra one: the
        // second b still goes.
        QTest::newRow("comments and closing tags pass")
            << QByteArray("<!-- <b><b> --></b><b>a<b>") << 1
            << QByteArray("<!-- <b><b> --></b><b>a");
        // Limit 0 drops even a first tag, so these survive only by being read as text.
        QTest::newRow("not tags") << QByteArray("a < b <3 <") << 0 << QByteArray("a < b <3 <");
        QTest::newRow("unclosed tag at the end")
            << QByteArray("x<b class=") << 0 << QByteArray("x");
    }

    void limits() {
        QFETCH(QByteArray, html);
        QFETCH(int, limit);
        QFETCH(QByteArray, kept);
        QCOMPARE(QByteArray::fromStdString(LimitOpeningTags(html.toStdString(), limit)), kept);
    }
};

QTEST_MAIN(TagLimitTest)
#include "test_taglimit.moc"
