// The bounds on pages: opening tags of content elements past the count or nested past the depth
// go, their text and everything else stays.
#include "player/lyricspane/TagLimit.h"

#include <QTest>

class TagLimitTest : public QObject {
    Q_OBJECT
private slots:
    // A limit of 99 or a depth of 9 is out of its row's reach, so whatever goes missing there is
    // the other bound's doing.
    void limits_data() {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("under the limit")
            << QByteArray("<p><b>x</b></p>") << 2 << 9 << QByteArray("<p><b>x</b></p>");
        QTest::newRow("past the limit") << QByteArray("<b><i a=\"1\"><u>x</u></i></b>y") << 1 << 9
                                        << QByteArray("<b>x</u></i></b>y");
        // With both bounds at 1, the one B uses them up; br and img hold no content, so they pass
        // before and after it.
        QTest::newRow("empty elements do not count")
            << QByteArray("<br><img src=a.png><B>x<BR>") << 1 << 1
            << QByteArray("<br><img src=a.png><B>x<BR>");
        QTest::newRow("comments and closing tags pass")
            << QByteArray("<!-- <b><b> --></b><b>a<b>") << 1 << 9
            << QByteArray("<!-- <b><b> --></b><b>a");
        QTest::newRow("not tags") << QByteArray("a < b <3 < </ x") << 0 << 0
                                  << QByteArray("a < b <3 < </ x");
        QTest::newRow("unclosed tag at the end")
            << QByteArray("x<b class=") << 0 << 9 << QByteArray("x");
        // The second table is level 4, so the tr and td inside it go while their closing tags
        // stay.
        QTest::newRow("nested past the depth")
            << QByteArray("<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>")
            << 99 << 4 << QByteArray("<table><tr><td><table>x</td></tr></table></td></tr></table>");
        QTest::newRow("closed elements free their depth")
            << QByteArray("<b>1</b><i>2</i><u><s>3</s></u>") << 99 << 1
            << QByteArray("<b>1</b><i>2</i><u>3</s></u>");
        // The closing div ends p and b too, so the i opens at level 1 rather than 4.
        QTest::newRow("a closing tag ends what opened inside its element")
            << QByteArray("<div><p><b>x</div><i>y") << 99 << 3
            << QByteArray("<div><p><b>x</div><i>y");
        QTest::newRow("a closing tag of nothing open ends nothing")
            << QByteArray("<b></i><u>x") << 99 << 1 << QByteArray("<b></i>x");
        // A parser would close each p at the next one, but here they stack up, so the third would
        // be level 3.
        QTest::newRow("elements the parser closes still count")
            << QByteArray("<p>a<p>b<p>c") << 99 << 2 << QByteArray("<p>a<p>bc");
        // Dropping the second b outright would join the stray '<' to "b>" and make a fresh tag, so
        // that '<' is written as an entity.
        QTest::newRow("no new tag out of what a dropped one leaves")
            << QByteArray("<b><<b>b>x") << 1 << 9 << QByteArray("<b>&lt;b>x");
        // The first two comments end at their own '>' and the third at "--!>", so the b after each
        // is a real tag; the first two b use up the limit.
        QTest::newRow("a comment ends where the parser ends it")
            << QByteArray("<!--><b><b><!---><b><!--x--!><b>-->") << 2 << 9
            << QByteArray("<!--><b><b><!---><!--x--!>-->");
        // The "<!--" inside style opens no comment, and "</scripts>" does not end SCRIPT, so the b
        // before it is text. Style, two b and SCRIPT make the four.
        QTest::newRow("the text of a script or style is no markup")
            << QByteArray("<style><!--</style><b><b><SCRIPT><b></scripts></Script ><b>") << 4 << 9
            << QByteArray("<style><!--</style><b><b><SCRIPT><b></scripts></Script >");
        // Once its opening tag is dropped, script no longer shields its text, so the i in it is
        // judged as a tag and goes as well.
        QTest::newRow("a dropped script's text is markup")
            << QByteArray("<b><script><i>x</script>") << 1 << 9 << QByteArray("<b>x</script>");
        QTest::newRow("a name runs up to white space, '/' or '>'")
            << QByteArray("<xmp,e><b><b></xmp,e>") << 2 << 9 << QByteArray("<xmp,e><b></xmp,e>");
        QTest::newRow("a '>' in a quoted value ends no tag")
            << QByteArray("<t c=\"><style \"><b><b></i a='<style>'><b>") << 2 << 9
            << QByteArray("<t c=\"><style \"><b></i a='<style>'>");
        QTest::newRow("what the parser takes for a comment holds no tag")
            << QByteArray("<!DOCTYPE html></<style><b><? <i> ?></ <u>><b>") << 1 << 9
            << QByteArray("<!DOCTYPE html></<style><b><? <i> ?></ <u>>");
        QTest::newRow("names in any case")
            << QByteArray("<B>x</b><I>y") << 99 << 1 << QByteArray("<B>x</b><I>y");
    }

    void limits() {
        QFETCH(QByteArray, html);
        QFETCH(int, limit);
        QFETCH(int, depth);
        QFETCH(QByteArray, kept);
        QCOMPARE(QByteArray::fromStdString(LimitOpeningTags(html.toStdString(), limit, depth)),
                 kept);
    }
};

QTEST_MAIN(TagLimitTest)
#include "test_taglimit.moc"
