#include "editor/InsetTextEdit.h"

#include <QTest>
#include <QTextBlock>
#include <QTextFrame>

class TestInsetTextEdit : public QObject {
    Q_OBJECT
private slots:
    // Replacing the whole text in any way keeps the inset and the line alignment.
    void keepsItsLayoutThroughReplacedTexts() {
        CInsetTextEdit box;
        box.SetLineAlignment(Qt::AlignHCenter);
        box.SetInset(QMargins(4, 15, 4, 4));
        const auto check = [&box] {
            const QTextFrameFormat frame = box.document()->rootFrame()->frameFormat();
            QCOMPARE(frame.topMargin(), 15.0);
            QCOMPARE(frame.leftMargin(), 4.0);
            for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
                QCOMPARE(b.blockFormat().alignment(), Qt::AlignHCenter);
            }
        };
        box.SetText(QStringLiteral("하나\r\n둘"));
        check();
        QCOMPARE(box.Text(), QStringLiteral("하나\r\n둘"));
        // A text put in is a fresh start: nothing to undo, the cursor at its start, and what the
        // user types next can be undone.
        QVERIFY(!box.document()->isUndoAvailable());
        QCOMPARE(box.textCursor().position(), 0);
        QTest::keyClicks(&box, QStringLiteral("x"));
        QCOMPARE(box.Text(), QStringLiteral("x하나\r\n둘"));
        QVERIFY(box.document()->isUndoAvailable());
        check();
        box.clear();
        check();
        box.setPlainText(QStringLiteral("a\nb\nc"));
        check();
        QCOMPARE(box.Text(), QStringLiteral("a\r\nb\r\nc"));
        // Layout is not an edit: nothing to undo after a replaced text.
        QVERIFY(!box.document()->isUndoAvailable());
    }
};

QTEST_MAIN(TestInsetTextEdit)
#include "test_insettextedit.moc"
