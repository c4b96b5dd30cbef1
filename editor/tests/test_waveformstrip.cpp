// The timing screen's waveform strip on a real song: its marks follow the list both ways, a drag
// moves a start within its neighbours as one step of the history, a click seeks, the keys and a
// screen reader reach every mark; slow playback stamps the song's own time.
#include "EditorTestSupport.h"

#include "editor/DigitDisplay.h"
#include "editor/TimingList.h"
#include "editor/WaveformStrip.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>

namespace {

enum { IdStamp = 1017, IdList = 1020, IdPlay = 1019, IdTimeDisplay = 1062, IdSpeed = 1071 };

} // namespace

class TestWaveformStrip : public EditorSessionTest {
    Q_OBJECT

    CEditorView* Timing() const { return m_editor->timing; }
    CMyEditorDoc* Doc() const { return m_editor->doc; }
    CWaveformStrip& Strip() const { return Timing()->Strip(); }
    CTimingList* List() const { return Timing()->Control<CTimingList>(IdList); }
    int Time() const { return Timing()->Control<CDigitDisplay>(IdTimeDisplay)->Value(); }
    CStripMarks* Lines() const { return Strip().Lanes().front(); }

    void Load(const QStringList& starts) {
        LinePairs rows;
        for (const QString& start : starts) {
            rows.append({start, QStringLiteral("줄 %1 가나다라마바사").arg(rows.size())});
        }
        SetRows(Doc(), rows);
        m_editor->frame->ShowScreen(CMainFrame::TimingScreen);
        Timing()->PrepareTiming();
    }
    QStringList Starts() const {
        QStringList starts;
        for (const auto& row : Rows(Doc())) {
            starts.append(row.first);
        }
        return starts;
    }
    QPoint At(qint64 ms) const { return {Strip().XOf(ms), Strip().DetailRect().center().y()}; }
    void Drag(qint64 fromMs, qint64 toMs) {
        QTest::mousePress(&Strip(), Qt::LeftButton, {}, At(fromMs));
        QMouseEvent move(QEvent::MouseMove, At(toMs), Strip().mapToGlobal(At(toMs)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&Strip(), &move);
        QTest::mouseRelease(&Strip(), Qt::LeftButton, {}, At(toMs));
    }

private slots:
    void showsTheSongOnceItIsDecoded() {
        Load({"0", "20", "45", ""});
        QTRY_VERIFY(Strip().StateText().startsWith(QStringLiteral("재생 위치")));
        QCOMPARE(Strip().Length(), 36000);
        // One mark per timed line, labelled with its first characters.
        QCOMPARE(Lines()->Count(), 3);
        QCOMPARE(Lines()->Ms(1), 2000);
        QCOMPARE(Lines()->Label(1), QStringLiteral("줄 1 가나다…"));
        // Zoom by keys and the wheel, within its bounds.
        Strip().setFocus();
        const qint64 span = Strip().Span();
        QTest::keyClick(&Strip(), Qt::Key_Plus);
        QVERIFY(Strip().Span() < span);
        QTest::keyClick(&Strip(), Qt::Key_Minus);
        QTest::keyClick(&Strip(), Qt::Key_Minus);
        QVERIFY(Strip().Span() > span);
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(At(0), Strip().mapToGlobal(At(0)), {}, {0, 120}, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&Strip(), &wheel);
        }
        QCOMPARE(Strip().Span(), 2000);
    }

    void marksFollowTheListBothWays() {
        Load({"0", "20", "", "45"});
        QCOMPARE(Lines()->Current(), 0);
        List()->SelectRow(1, true);
        QCOMPARE(Lines()->Current(), 1);
        // The strip's keys choose the line in the list; an untimed line has no mark.
        Strip().setFocus();
        QTest::keyClick(&Strip(), Qt::Key_Right);
        QCOMPARE(Timing()->CurrentRow(), 3);
        QCOMPARE(List()->SelectedRow(), 3);
        QCOMPARE(Lines()->Current(), 2);
        QTest::keyClick(&Strip(), Qt::Key_Home);
        QCOMPARE(Timing()->CurrentRow(), 0);
        // The nudge keys move the chosen mark.
        QTest::keyClick(&Strip(), Qt::Key_Right);
        QTest::keyClick(&Strip(), Qt::Key_BracketRight);
        QCOMPARE(Starts(), QStringList({"0", "21", "", "45"}));
        QCOMPARE(Lines()->Ms(1), 2100);
    }

    void dragMovesAStartWithinItsNeighboursAsOneStep_data() {
        QTest::addColumn<qint64>("to");
        QTest::addColumn<QString>("start");
        QTest::newRow("later") << qint64(2730) << QStringLiteral("27");
        QTest::newRow("earlier") << qint64(1460) << QStringLiteral("14");
        QTest::newRow("past the next") << qint64(5000) << QStringLiteral("30");
        QTest::newRow("past the one before") << qint64(0) << QStringLiteral("10");
    }

    void dragMovesAStartWithinItsNeighboursAsOneStep() {
        QFETCH(qint64, to);
        QFETCH(QString, start);
        Load({"10", "20", "30"});
        Strip().SetSpan(6000);
        const int steps = Doc()->Lines().History().count();
        Drag(2000, to);
        QCOMPARE(Starts(), QStringList({"10", start, "30"}));
        QCOMPARE(Timing()->CurrentRow(), 1); // the dragged line is chosen
        QCOMPARE(Doc()->Lines().History().count(), steps + 1);
        Timing()->ScreenAction(CEditorView::Undo)->trigger();
        QCOMPARE(Starts(), QStringList({"10", "20", "30"}));
    }

    void clickSeeksWhilePlaying() {
        Load({"0", "100", "200"});
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        AdvanceClock(500);
        QTRY_COMPARE(Time(), 5);
        // Away from any mark in the zoomed view, then in the overview.
        QTest::mouseClick(&Strip(), Qt::LeftButton, {}, At(3000));
        AdvanceClock(0);
        QTRY_COMPARE(Time(), 30);
        QCOMPARE(Starts(), QStringList({"0", "100", "200"}));
        const QRect overview = Strip().OverviewRect();
        QTest::mouseClick(&Strip(), Qt::LeftButton, {},
                          QPoint(overview.left() + overview.width() / 2, overview.center().y()));
        AdvanceClock(0);
        QTRY_COMPARE(Time(), 180);
        QCOMPARE(Timing()->CurrentRow(), 1);
    }

    // Slow playback: what is heard moves at the chosen speed, a stamp is the song's position.
    void stampsAtHalfSpeedAreSongTime() {
        Load({"0", "", ""});
        auto* speed = Timing()->Control<QComboBox>(IdSpeed);
        Timing()->ScreenAction(CEditorView::SpeedHalf)->trigger();
        QCOMPARE(speed->currentText(), QStringLiteral("0.5배"));
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        AdvanceClock(3000);
        QTRY_COMPARE(Time(), 15);
        m_editor->Click(Timing(), IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "15", ""}));
        Timing()->ScreenAction(CEditorView::SpeedThreeQuarters)->trigger();
        AdvanceClock(1000);
        QTRY_COMPARE(Time(), 22);
        m_editor->Click(Timing(), IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "15", "22"}));
        // The speed holds for the song opened next.
        Timing()->PrepareTiming();
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        AdvanceClock(2000);
        QTRY_COMPARE(Time(), 15);
        Timing()->SetSpeed(100);
        QCOMPARE(speed->currentText(), QStringLiteral("1배"));
    }

    // The reaction offset comes off every stamp, is kept in the settings and read at start.
    void reactionOffsetComesOffStamps() {
        Load({"0", "", ""});
        Timing()->SetReactionOffset(230);
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        AdvanceClock(5000);
        QTRY_COMPARE(Time(), 50);
        m_editor->Click(Timing(), IdStamp);
        QCOMPARE(Doc()->Lines().StartValue(1).Ms(), 4770);
        // Early in the song a stamp stays at or above 0: under 100 ms it is untimed, as always.
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->Start(SongPath()));
        QCOMPARE(Timing()->ReactionOffset(), 230);
        Load({"0", "", ""});
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        AdvanceClock(300);
        QTRY_COMPARE(Time(), 3);
        m_editor->Click(Timing(), IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "", ""}));
        // Units are stamped the same way.
        SetRows(Doc(), {{"0", QStringLiteral("작은 꽃잎 하나")}});
        m_editor->frame->ShowScreen(CMainFrame::TimingScreen);
        Timing()->PrepareTiming();
        Timing()->setFocus();
        QTest::keyClick(Timing(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(Timing()->WordModeOn());
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        AdvanceClock(1000);
        QTRY_COMPARE(Time(), 10);
        m_editor->Click(Timing(), IdStamp);
        AdvanceClock(500);
        QTRY_COMPARE(Time(), 15);
        m_editor->Click(Timing(), IdStamp);
        const CTimingListModel::CWords words = Doc()->Lines().Words(0);
        QCOMPARE(words.starts.at(0)->Ms(), 1000 - 230);
        QCOMPARE(words.starts.at(1)->Ms(), 1500 - 230);
        Timing()->SetReactionOffset(0);
    }

    // A sitting through the accessibility interface alone: the waveform is there, a mark is
    // moved, a passage plays at half speed and is stamped there, and the move is undone.
    void sittingThroughTheAccessibilityInterface() {
        Load({"0", "20", "", ""});
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_editor->frame);
        QAccessibleInterface* strip = Spoken(window, QStringLiteral("파형"));
        QVERIFY(strip);
        QVERIFY(!strip->text(QAccessible::Description).isEmpty());
        QTRY_VERIFY(strip->text(QAccessible::Value).startsWith(QStringLiteral("재생 위치")));
        QCOMPARE(strip->childCount(), 2);
        QAccessibleInterface* mark = strip->child(1);
        QCOMPARE(mark->role(), QAccessible::Slider);
        QCOMPARE(mark->text(QAccessible::Name), QStringLiteral("줄 1 가나다… 00:02.0"));
        QAccessibleValueInterface* value = mark->valueInterface();
        QCOMPARE(value->minimumValue().toLongLong(), 0);
        QCOMPARE(value->maximumValue().toLongLong(), 36000);
        value->setCurrentValue(qint64(3400));
        QCOMPARE(Starts(), QStringList({"0", "34", "", ""}));
        mark->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(Timing()->CurrentRow(), 1);
        QVERIFY(mark->state().selected && mark->state().focused);

        // The speed box, named by its label, says the speed as its value.
        QAccessibleInterface* speed =
            QAccessible::queryAccessibleInterface(Timing()->Control<QComboBox>(IdSpeed));
        Timing()->ScreenAction(CEditorView::SpeedHalf)->trigger();
        QCOMPARE(speed->text(QAccessible::Value), QStringLiteral("0.5배"));
        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(Timing());
        Spoken(screen, QStringLiteral("재생"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        // A button's press action clicks it after a moment, as a screen reader's press does.
        QTRY_COMPARE(Timing()->PreviewState(), int(CEditorView::Playing));
        AdvanceClock(2600);
        QTRY_COMPARE(Time(), 47);
        Spoken(screen, QStringLiteral("입력"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(Starts(), QStringList({"0", "34", "47", ""}));
        QCOMPARE(strip->childCount(), 3);

        Timing()->ScreenAction(CEditorView::Undo)->trigger(); // the stamp
        Timing()->ScreenAction(CEditorView::Undo)->trigger(); // the move
        QCOMPARE(Starts(), QStringList({"0", "20", "", ""}));
        QCOMPARE(mark->valueInterface()->currentValue().toLongLong(), 2000);
    }
};

QTEST_MAIN(TestWaveformStrip)
#include "test_waveformstrip.moc"
