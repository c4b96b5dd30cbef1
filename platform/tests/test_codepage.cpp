/*
 * Checks byte counts in the ANSI code page and the conversion there and back.
 */
#include "platform/CodePage.h"

#include <QTest>

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void countsBytesOfTheCodePage() {
        // Two bytes for the syllable and one for the letter.
        QCOMPARE(AnsiLength(QStringLiteral("가a")), 3);
        QCOMPARE(AnsiLength(QString()), 0);
        // A character outside the code page gives -1.
        QCOMPARE(AnsiLength(QStringLiteral("\U0001F3B5")), -1);
    }
    void roundTrips() {
        const QString text = QStringLiteral("편 집 자 똠");
        QCOMPARE(FromAnsi(ToAnsi(text).value()), text);
    }
};

QTEST_APPLESS_MAIN(TestCodePage)
#include "test_codepage.moc"
