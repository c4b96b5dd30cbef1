// Windows built from their templates: dialog units, controls by id, bound controls, tab order.

#include "widgets/IconButton.h"
#include "widgets/TemplateControls.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

namespace {

CWindowTemplate Sample() {
    using namespace ControlStyle;
    return CWindowTemplate{
        900,
        QSize(100, 80),
        QStringLiteral("굴림"),
        9,
        {{1, ControlKind::Edit, QString(), QRect(5, 5, 60, 30), Multiline | WantReturn | Border},
         {2, ControlKind::Edit, QStringLiteral("one"), QRect(5, 40, 60, 12), Border},
         {3, ControlKind::Button, QStringLiteral("확인"), QRect(5, 56, 40, 14), StaticEdge},
         {-1, ControlKind::GroupBox, QString(), QRect(0, 0, 100, 80), None},
         {4, ControlKind::Button, QStringLiteral("숨김"), QRect(50, 56, 40, 14), Hidden}}};
}

} // namespace

class TestWindowTemplate : public QObject {
    Q_OBJECT
private slots:
    void dialogUnitsUseTheFontsBaseUnits() {
        const CWindowTemplate tmpl = Sample();
        QCOMPARE(tmpl.Font().pixelSize(), 12);
        // The Korean dialog font maps to Nanum Gothic: 7 x 14 pixel base units.
        QCOMPARE(tmpl.BaseUnits(), QSize(7, 14));
        // x * 7 / 4 and y * 14 / 8, each rounded half away from zero.
        QCOMPARE(tmpl.ToPixels(QRect(5, 9, 50, 40)), QRect(9, 16, 88, 70));
        QCOMPARE(tmpl.ToPixels(QRect(1, 1, 2, 3)), QRect(2, 2, 4, 5));
        QCOMPARE(tmpl.PixelSize(), QSize(175, 140));
    }

    void buildsControlsByIdWithBoundClassesAndTableTabOrder() {
        QWidget window;
        CTemplateControls controls(&window);
        CIconButton ok; // taken over by id, as a form binds its controls
        controls.Bind(3, &ok);
        controls.Build(Sample());
        QVERIFY(controls.Control<QTextEdit>(1));
        QCOMPARE(controls.Control<QLineEdit>(2)->text(), QStringLiteral("one"));
        QCOMPARE(controls.Control(3), &ok);
        QCOMPARE(ok.parentWidget(), &window);
        QCOMPARE(ok.text(), QStringLiteral("확인"));
        QCOMPARE(ok.geometry(), Sample().ToPixels(QRect(5, 56, 40, 14)));
        QVERIFY(controls.Control(99) == nullptr);
        QVERIFY(controls.Control<QLineEdit>(1) == nullptr);
        QVERIFY(controls.Control(4)->isHidden());

        // The group box lies behind everything and takes no clicks.
        auto* frame = window.findChild<QGroupBox*>();
        QCOMPARE(window.children().indexOf(frame), 0);
        QVERIFY(frame->testAttribute(Qt::WA_TransparentForMouseEvents));

        // Tab leaves a multi-line box instead of typing a tab; order is the table's.
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        controls.Control(1)->setFocus();
        QTest::keyClick(controls.Control(1), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), controls.Control(2));
        QVERIFY(controls.Control<QTextEdit>(1)->toPlainText().isEmpty());
        QTest::keyClick(controls.Control(2), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &ok);
    }

    void connectsClicksToHandlers() {
        struct Receiver : QObject {
            int clicks = 0;
            void OnOk() { ++clicks; }
        } receiver;
        QWidget window;
        CTemplateControls controls(&window);
        controls.Build(Sample());
        controls.OnClicked(3, &receiver, &Receiver::OnOk);
        controls.OnClicked(99, &receiver, &Receiver::OnOk); // no such control: nothing
        controls.Control<QAbstractButton>(3)->click();
        QCOMPARE(receiver.clicks, 1);
    }
};

QTEST_MAIN(TestWindowTemplate)
#include "test_windowtemplate.moc"
