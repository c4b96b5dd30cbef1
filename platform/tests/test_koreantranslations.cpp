// Qt's own texts in Korean: the buttons of the programs' message boxes and the file dialog.

#include "platform/KoreanTranslations.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TestKoreanTranslations : public QObject {
    Q_OBJECT
private slots:
    void standardButtonsSpeakKorean() {
        // Installed before the box is made, because the buttons take their texts through the
        // translators.
        QVERIFY(InstallKoreanTranslations(*qApp));
        QMessageBox box(QMessageBox::Question, QStringLiteral("VOXLIRO EDITOR"),
                        QStringLiteral("저장하고 종료 하시겠습니까?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        const QList<QPair<QMessageBox::StandardButton, QString>> buttons = {
            {QMessageBox::Yes, "예"},
            {QMessageBox::No, "아니요"},
            {QMessageBox::Ok, "확인"},
            {QMessageBox::Cancel, "취소"}};
        for (const auto& [button, text] : buttons) {
            // Only the start is compared: a translated button may carry its shortcut letter after
            // the word.
            QVERIFY2(box.button(button)->text().startsWith(text),
                     qPrintable(box.button(button)->text()));
        }
        // Looks the text up in the file dialog's own context without opening a dialog.
        QCOMPARE(QFileDialog::tr("&Open"), QStringLiteral("열기(&O)"));
    }
};

// Message boxes are widgets, so this needs the full QApplication, which qApp refers to above.
QTEST_MAIN(TestKoreanTranslations)
#include "test_koreantranslations.moc"
