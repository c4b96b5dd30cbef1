#include "EditorTestSupport.h"

#include "editor/DigitDisplay.h"
#include "editor/InsetTextEdit.h"
#include "editor/SavingView.h"
#include "editor/ShiftDialog.h"
#include "editor/TimingList.h"
#include "platform/SettingsStore.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolTip>

namespace {

enum { IdSlider = 1016, IdStamp = 1017, IdList = 1020, IdLineEditor = 1026, IdDelete = 1018 };
enum { IdPlay = 1019, IdPause = 1014, IdTimeDisplay = 1062, IdLengthDisplay = 1063 };
enum { IdSaveChanges = 1027, IdLyricsBox = 1006 };
enum { IdSpeed = 1071, IdOffset = 1072, IdCalibrate = 1073, IdSyllables = 1074 };

// The unit setting as the settings file holds it (none: unset).
QString UnitsSetting() {
    const CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
    return settings.Value(QStringLiteral("Settings"), QStringLiteral("Units")).toString();
}

void SetUnitsSetting(const QString& value) {
    CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
    if (value.isNull()) {
        settings.Remove(QStringLiteral("Settings"), QStringLiteral("Units"));
    } else {
        settings.SetValue(QStringLiteral("Settings"), QStringLiteral("Units"), value);
    }
}

using Rows_t = LinePairs;

// Answers the next shift dialog with an amount, for all lines or from the selected one.
void AnswerShift(int milliseconds, bool fromSelected) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<CShiftDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->AmountBox()->setValue(milliseconds);
        dialog->findChildren<QRadioButton*>().at(fromSelected ? 1 : 0)->setChecked(true);
        dialog->accept();
    });
}

} // namespace

class TestEditorView : public EditorSessionTest {
    Q_OBJECT

    CEditorView* Timing() const { return m_editor->timing; }
    CMyEditorDoc* Doc() const { return m_editor->doc; }
    CTimingList* List() const { return Timing()->Control<CTimingList>(IdList); }
    CInsetTextEdit* LineEditor() const { return Timing()->Control<CInsetTextEdit>(IdLineEditor); }
    CDigitDisplay* TimeDisplay() const { return Timing()->Control<CDigitDisplay>(IdTimeDisplay); }
    QSlider* Slider() const { return Timing()->Control<QSlider>(IdSlider); }
    void Click(int id) { m_editor->Click(Timing(), id); }

    // Rows with the given starts ("" untimed), texts "l0", "l1", ...; the screen then prepared.
    void Load(const QStringList& starts) {
        LinePairs rows;
        for (const QString& start : starts) {
            rows.append({start, QStringLiteral("l%1").arg(rows.size())});
        }
        SetRows(Doc(), rows);
        m_editor->frame->ShowScreen(CMainFrame::TimingScreen);
        Timing()->PrepareTiming();
    }
    // Moves the song on and waits for the timer tick that shows the new time.
    void PlayTo(long advance, int tenths) {
        AdvanceClock(advance);
        QTRY_COMPARE(TimeDisplay()->Value(), tenths);
    }
    void ClickRow(int row) {
        const QRect cell = List()->visualRect(List()->Rows().index(row, 1));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void Key(QKeyCombination key) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && Timing()->isAncestorOf(focus));
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    }
    // "작은 꽃잎 하나" timed at 0 and "둘째 줄" untimed, on the timing screen shown.
    void LoadTwoKoreanLines() {
        SetRows(Doc(), {{"0", QStringLiteral("작은 꽃잎 하나")}, {"", QStringLiteral("둘째 줄")}});
        m_editor->frame->ShowScreen(CMainFrame::TimingScreen);
        Timing()->PrepareTiming();
        m_editor->frame->show();
    }
    // The word lane's units with their times: "작은=1.00", "꽃잎=--".
    QStringList UnitTimes() const {
        QStringList times;
        for (const CUnitLane::CUnit& unit : Timing()->Lane().Units()) {
            times << unit.text + '=' + CUnitLane::TimeText(unit.start);
        }
        return times;
    }
    QStringList Starts() const {
        QStringList starts;
        for (const auto& row : Rows(Doc())) {
            starts.append(row.first);
        }
        return starts;
    }

private slots:
    void preparedAtTheFirstLine() {
        Load({"0", "", ""});
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Paused));
        QCOMPARE(List()->SelectedRow(), 0);
        QCOMPARE(LineEditor()->Text(), QStringLiteral("l0"));
        const long length = CPreviewPlayer(SongPath().toStdString()).GetLength();
        QCOMPARE(Timing()->Control<CDigitDisplay>(IdLengthDisplay)->Value(), int(length / 100));
        QCOMPARE(Slider()->maximum(), int(length / 100));
        QCOMPARE(TimeDisplay()->Value(), 0);
    }

    void stampWritesThePositionOfThePress() {
        Load({"0", "", "", ""});
        Doc()->SetModified(false);
        Click(IdPlay);
        PlayTo(12345, 123);
        Click(IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "123", "", ""}));
        QCOMPARE(Timing()->CurrentRow(), 1);
        QCOMPARE(LineEditor()->Text(), QStringLiteral("l1"));
        QVERIFY(Doc()->IsModified());
        // A second press at the same position writes nothing.
        Click(IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "123", "", ""}));
        PlayTo(1000, 133);
        Click(IdStamp);
        PlayTo(1000, 143);
        Click(IdStamp);
        // On the last row there is nothing left to stamp.
        PlayTo(1000, 153);
        Click(IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "123", "133", "143"}));
    }

    // A press that does nothing says why, in a tooltip at the button, and arms nothing.
    void stampAndDeleteDoNothingButSayWhy_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("why");
        QTest::newRow("입력 ready, not played yet") << int(IdStamp) << false << "재생되는 동안에만";
        QTest::newRow("입력 while paused") << int(IdStamp) << true << "재생되는 동안에만";
        QTest::newRow("삭제 while paused") << int(IdDelete) << true << "멈춘 동안에는";
    }
    void stampAndDeleteDoNothingButSayWhy() {
        QFETCH(int, button);
        QFETCH(bool, paused);
        QFETCH(QString, why);
        Load({"0", "10", ""});
        m_editor->frame->show();
        if (paused) {
            Click(IdPlay);
            PlayTo(1500, 15);
            QTRY_COMPARE(Timing()->CurrentRow(), 1);
            Click(IdPause);
        }
        Doc()->SetModified(false);
        QToolTip::hideText();
        Click(button);
        QCOMPARE(Starts(), QStringList({"0", "10", ""}));
        QVERIFY(!Doc()->IsModified());
        QVERIFY2(QToolTip::text().contains(why), qPrintable(QToolTip::text()));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void spaceAndEnterOnTheStampButtonStamp() {
        Load({"0", "", ""});
        Click(IdPlay);
        PlayTo(1500, 15);
        // Clicking a row passes the focus on to the stamp button.
        ClickRow(0);
        auto* stamp = m_editor->Button(Timing(), IdStamp);
        QCOMPARE(QApplication::focusWidget(), stamp);
        PlayTo(500, 5); // the click replayed row 0 from its start
        QTest::keyClick(stamp, Qt::Key_Space);
        PlayTo(700, 12);
        QTest::keyClick(stamp, Qt::Key_Return);
        QCOMPARE(Starts(), QStringList({"0", "5", "12"}));
    }

    void followsATimedPartOneRowPerTick() {
        Load({"0", "10", "20", "30", ""});
        QSignalSpy moves(List(), &CTimingList::SelectionChanged);
        Click(IdPlay);
        PlayTo(3500, 35);
        QTRY_COMPARE(Timing()->CurrentRow(), 3);
        QCOMPARE(moves.count(), 3); // rows 1, 2, 3 on three ticks, not one jump
        QCOMPARE(LineEditor()->Text(), QStringLiteral("l3"));
        QCOMPARE(Starts(), QStringList({"0", "10", "20", "30", ""}));
    }

    void deleteClearsFromTheCurrentRow() {
        Load({"0", "10", "20", "30", "40"});
        Click(IdPlay);
        PlayTo(3500, 35);
        QTRY_COMPARE(Timing()->CurrentRow(), 3);
        Click(IdDelete);
        QCOMPARE(Starts(), QStringList({"0", "10", "20", "", ""}));
        QCOMPARE(Timing()->CurrentRow(), 2);
        PlayTo(300, 23); // plays on from row 2's start
        QCOMPARE(Timing()->CurrentRow(), 2);

        // Not while paused, and never on row 0.
        Click(IdPause);
        Click(IdDelete);
        QCOMPARE(Starts(), QStringList({"0", "10", "20", "", ""}));
        Load({"0", "10"});
        Click(IdPlay);
        Click(IdDelete);
        QCOMPARE(Starts(), QStringList({"0", "10"}));
    }

    void clickingARowJumpsToIt() {
        Load({"0", "10", "20", "", ""});
        Click(IdPlay);
        PlayTo(500, 5);
        ClickRow(1);
        QCOMPARE(Timing()->CurrentRow(), 1);
        PlayTo(200, 12);
        // An untimed row falls back to the end of the timed part.
        ClickRow(4);
        QCOMPARE(Timing()->CurrentRow(), 2);
        QCOMPARE(List()->SelectedRow(), 2);
        PlayTo(100, 21);
        QCOMPARE(QApplication::focusWidget(), m_editor->Button(Timing(), IdStamp));

        // Paused, a click only shows the row's time.
        Click(IdPause);
        ClickRow(1);
        QCOMPARE(TimeDisplay()->Value(), 10);
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Paused));
    }

    void saveChangesOnlyForTimedRows() {
        Load({"0", "7", ""});
        // Without a player a click on an untimed row makes it the current row as it is.
        Timing()->StopPreview();
        ClickRow(2);
        QCOMPARE(Timing()->CurrentRow(), 2);
        LineEditor()->SetText(QStringLiteral("changed"));
        Click(IdSaveChanges);
        QCOMPARE(Doc()->Lines().Text(2), QStringLiteral("l2"));

        Timing()->PrepareTiming();
        ClickRow(1);
        LineEditor()->SetText(QStringLiteral("new\r\ntext"));
        Click(IdSaveChanges);
        QCOMPARE(Doc()->Lines().Text(1), QStringLiteral("new\r\ntext"));
        // ...and plays from the current line.
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Playing));
        PlayTo(100, 8);
    }

    void lineEditorFocusPausesPlayback() {
        Load({"0", ""});
        Click(IdPlay);
        LineEditor()->setFocus();
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Paused));
    }

    void endOfSongPreparesAgain() {
        Load({"0", "10", ""});
        Click(IdPlay);
        PlayTo(1500, 15);
        QTRY_COMPARE(Timing()->CurrentRow(), 1);
        AdvanceClock(10 * 60 * 1000);
        QTRY_COMPARE(Timing()->PreviewState(), int(CEditorView::Paused));
        QCOMPARE(Timing()->CurrentRow(), 0);
        QCOMPARE(LineEditor()->Text(), QStringLiteral("l0"));
        QCOMPARE(Slider()->value(), 0);
        QCOMPARE(TimeDisplay()->Value(), 0);
    }

    void sliderReleaseSelectsTheRowOfItsPosition_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("row");
        QTest::newRow("row 0") << 5 << 0;
        QTest::newRow("inside row 1") << 15 << 1;
        QTest::newRow("just before row 2's start") << 20 << 1;
        QTest::newRow("on row 2's start") << 21 << 2;
        QTest::newRow("past the timed part") << 45 << 3;
    }
    void sliderReleaseSelectsTheRowOfItsPosition() {
        QFETCH(int, position);
        QFETCH(int, row);
        Load({"0", "10", "21", "30", "", ""});
        Slider()->setSliderDown(true);
        Slider()->setSliderPosition(position);
        Slider()->setSliderDown(false);
        QCOMPARE(Timing()->CurrentRow(), row);
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Paused));
    }

    void sliderReleaseWhilePlayingSeeksAndFollowsFromThere() {
        Load({"0", "10", "20", "30", "40", ""});
        Click(IdPlay);
        PlayTo(100, 1);
        Slider()->setSliderDown(true);
        Slider()->setSliderPosition(25);
        Slider()->setSliderDown(false);
        QCOMPARE(Timing()->CurrentRow(), 2);
        // Following goes on from row 2, not from where the song was before the seek.
        PlayTo(300, 28);
        QCOMPARE(Timing()->CurrentRow(), 2);
        PlayTo(300, 31);
        QCOMPARE(Timing()->CurrentRow(), 3);
    }

    void withoutFileNothingPlays() {
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->Start(QString()));
        Load({"0", "", ""});
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::NoPlayer));
        Click(IdPlay);
        Click(IdStamp);
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::NoPlayer));
        QCOMPARE(Starts(), QStringList({"0", "", ""}));
    }

    void digitDisplayRightAlignsTheValue_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("glyphs");
        const int b = CDigitDisplay::kBlankGlyph;
        const int m = CDigitDisplay::kMinusGlyph;
        QTest::newRow("1234") << 1234 << QList<int>{b, b, b, 1, 2, 3, 4};
        QTest::newRow("0") << 0 << QList<int>{b, b, b, b, b, b, 0};
        QTest::newRow("negative") << -56 << QList<int>{b, b, b, b, m, 5, 6};
        QTest::newRow("full") << 9999999 << QList<int>{9, 9, 9, 9, 9, 9, 9};
        QTest::newRow("too long keeps the last digits")
            << 123456789 << QList<int>{3, 4, 5, 6, 7, 8, 9};
    }
    void digitDisplayRightAlignsTheValue() {
        QFETCH(int, value);
        QFETCH(QList<int>, glyphs);
        QCOMPARE(CDigitDisplay::GlyphsFor(value, 7), glyphs);

        // Each place shows its glyph from the strip, 3 pixels in from the edges.
        CDigitDisplay* display = TimeDisplay();
        QCOMPARE(display->size(), QSize(188, 40));
        QCOMPARE(Timing()->Control<CDigitDisplay>(IdLengthDisplay)->size(), QSize(97, 23));
        display->SetValue(value, true);
        // A screen reader gets the number as text, under the read-out's name.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(display);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("현재 시간"));
        QCOMPARE(spoken->text(QAccessible::Value), QString::number(value));
        // The desktop's accessibility bus reads a value only through the value interface.
        QAccessibleValueInterface* number = spoken->valueInterface();
        QVERIFY(number);
        QCOMPARE(number->currentValue().toInt(), value);
        const QImage shown = display->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage strip =
            QImage(QStringLiteral(":/editor/bitmap/145")).convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(shown.copy(3 + 26 * i, 3, 26, 34), strip.copy(26 * glyphs[i], 0, 26, 34));
        }
    }

    // Tab moves on from the two lyrics boxes of the source and timing screens; no tab character
    // reaches the lyrics.
    void tabMovesOnFromTheLyricsBoxes() {
        m_editor->frame->show();
        const auto check = [](QTextEdit* box) {
            box->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            QTest::keyClick(box, Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != box);
            QVERIFY(!box->toPlainText().contains(u'\t'));
            box->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(box, Qt::Key_Backtab);
            QVERIFY(QApplication::focusWidget() != box);
            QVERIFY(!box->toPlainText().contains(u'\t'));
        };
        check(m_editor->source->Control<CInsetTextEdit>(IdLyricsBox));
        Load({"0", ""});
        check(LineEditor());
    }

    // Nudges from the keyboard, undone and redone one by one; the line editor keeps its own keys.
    void keysNudgeTheSelectedLineAndUndoRedoEachStep() {
        Load({"0", "10", "20", ""});
        m_editor->frame->show();
        QCOMPARE(QApplication::focusWidget(), m_editor->Button(Timing(), IdStamp));
        Key(Qt::Key_Down);
        QCOMPARE(Timing()->CurrentRow(), 1);
        const QList<QPair<QKeyCombination, QString>> steps = {
            {Qt::ALT | Qt::Key_Right, "11"},
            {QKeyCombination(Qt::Key_BracketRight), "12"},
            {QKeyCombination(Qt::Key_BracketLeft), "11"},
            {Qt::ALT | Qt::SHIFT | Qt::Key_Left, "1"},
            {Qt::ALT | Qt::SHIFT | Qt::Key_Right, "11"},
            {Qt::SHIFT | Qt::Key_BraceRight, "20"}, // stops at the next line's start
            {Qt::ALT | Qt::Key_Left, "19"},
        };
        QStringList shown{"10"};
        for (const auto& [key, start] : steps) {
            Key(key);
            QCOMPARE(Starts().at(1), start);
            shown.append(start);
        }
        QCOMPARE(TimeDisplay()->Value(), 19); // paused: the display shows the moved start
        for (qsizetype i = shown.size() - 2; i >= 0; --i) {
            Key(Qt::CTRL | Qt::Key_Z);
            QCOMPARE(Starts().at(1), shown[i]);
        }
        Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        Key(Qt::CTRL | Qt::Key_Y);
        QCOMPARE(Starts().at(1), QStringLiteral("12"));

        // Typed into the line editor, [ is a character and Ctrl+Z undoes the typing.
        LineEditor()->setFocus();
        QTest::keyClick(LineEditor(), Qt::Key_BracketLeft);
        QTest::keyClick(LineEditor(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Starts(), QStringList({"0", "12", "20", ""}));
        QCOMPARE(LineEditor()->Text(), QStringLiteral("l1"));
    }

    // Word mode from the keyboard: the lane shows the line's units, each stamp times the next one
    // (the first one is the line's start; after the last, the next line's first), Backspace
    // takes the last back, ← → select and the nudge keys move the selected unit between its
    // neighbours, syllables split a line, and every change is one step that Ctrl+Z undoes. The
    // list marks the lines timed word by word, and the words go into the stored document.
    void wordModeTimesUnitsOneStepEach() {
        LoadTwoKoreanLines();
        const CUnitLane& lane = Timing()->Lane();
        const CTimingListModel& rows = Doc()->Lines();
        Key(Qt::CTRL | Qt::Key_W);
        QVERIFY(Timing()->WordModeOn());
        QVERIFY(lane.isVisible());
        QVERIFY(!LineEditor()->isVisible());
        QCOMPARE(lane.accessibleName(), QStringLiteral("단어 타이밍"));
        QCOMPARE(UnitTimes(), QStringList({"작은=--", "꽃잎=--", "하나=--"}));
        Click(IdPlay);
        const int before = rows.History().index();
        for (const long at : {1000, 500, 700, 800}) {
            PlayTo(at, int(TimeDisplay()->Value() + at / 100));
            Click(IdStamp);
        }
        QCOMPARE(rows.History().index(), before + 4);
        QCOMPARE(Starts(), QStringList({"10", "30"}));
        QCOMPARE(Timing()->CurrentRow(), 1);
        QCOMPARE(UnitTimes(), QStringList({"둘째=3.00", "줄=--"}));
        QCOMPARE(
            rows.data(rows.index(0, CTimingListModel::StartColumn), Qt::DisplayRole).toString(),
            QStringLiteral("10 ♪"));
        Click(IdPause);
        Key(Qt::Key_Backspace);
        QVERIFY(!rows.HasWords(1));
        Key(Qt::CTRL | Qt::Key_Z);
        QVERIFY(rows.HasWords(1));
        Key(Qt::Key_Up);
        QCOMPARE(UnitTimes(), QStringList({"작은=1.00", "꽃잎=1.50", "하나=2.20"}));
        // The second unit, moved: never past its neighbours.
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        QCOMPARE(lane.Selected(), 1);
        Key(Qt::SHIFT | Qt::Key_BraceRight);
        QCOMPARE(UnitTimes().at(1), QStringLiteral("꽃잎=2.20"));
        Key(Qt::Key_BracketLeft);
        QCOMPARE(UnitTimes().at(1), QStringLiteral("꽃잎=2.10"));
        // Moving the line moves its units; syllables keep the times of the units that stay.
        Key(Qt::Key_Left);
        Key(Qt::CTRL | Qt::Key_W);
        Key(Qt::ALT | Qt::Key_Right);
        Key(Qt::CTRL | Qt::Key_W);
        QCOMPARE(UnitTimes(), QStringList({"작은=1.10", "꽃잎=2.20", "하나=2.30"}));
        Key(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
        QCOMPARE(UnitTimes(),
                 QStringList({"작=1.10", "은=--", "꽃=2.20", "잎=--", "하=2.30", "나=--"}));
        Key(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(UnitTimes().size(), 3);
        // The words go out with the lines: here as an enhanced .lrc export.
        QVERIFY(Doc()->LrcText().contains(
            QStringLiteral("[00:01.10]<00:01.10>작은 <00:02.20>꽃잎 <00:02.30>하나").toUtf8()));
        Key(Qt::CTRL | Qt::Key_W);
        QVERIFY(!lane.isVisible());
        QVERIFY(LineEditor()->isVisible());
    }

    // "음절마다" comes from [Settings] Units at start; anything but "syllable" is by word.
    void unitsSettingIsRead_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("syllable");
        QTest::newRow("syllable") << "syllable" << true;
        QTest::newRow("any case, blanks") << " Syllable " << true;
        QTest::newRow("word") << "word" << false;
        QTest::newRow("unset") << QString() << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("misspelt") << "syllables" << false;
        QTest::newRow("a number") << "1" << false;
    }
    void unitsSettingIsRead() {
        QFETCH(QString, value);
        QFETCH(bool, syllable);
        const auto unset = qScopeGuard([] { SetUnitsSetting(QString()); });
        SetUnitsSetting(value);
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->Start(SongPath()));
        QCOMPARE(Timing()->SyllableUnits(), syllable);
        QCOMPARE(Timing()->Control<QCheckBox>(IdSyllables)->isChecked(), syllable);
        // Reading never writes: a value the editor does not know stays for the user to mend.
        QCOMPARE(UnitsSetting(), value);
    }

    // With "음절마다" on, a line word mode stamps first is split by syllable; a line already
    // stamped by word keeps its words, a line freed of its stamps takes the setting again, and
    // Ctrl+Shift+W still splits any line its own way. The box saves the setting at once and is
    // no step of the history.
    void syllableSettingSplitsLinesNotStampedYet() {
        const auto unset = qScopeGuard([] { SetUnitsSetting(QString()); });
        LoadTwoKoreanLines();
        const CTimingListModel& rows = Doc()->Lines();
        auto* box = Timing()->Control<QCheckBox>(IdSyllables);
        QAccessibleInterface* spoken =
            Spoken(QAccessible::queryAccessibleInterface(m_editor->frame),
                   QStringLiteral("음절마다 나누기"));
        QVERIFY(spoken);
        QVERIFY(!spoken->text(QAccessible::Description).isEmpty());
        QVERIFY(!box->toolTip().isEmpty());

        Key(Qt::CTRL | Qt::Key_W);
        Click(IdPlay);
        for (const long at : {1000, 500, 700}) {
            PlayTo(at, int(TimeDisplay()->Value() + at / 100));
            Click(IdStamp);
        }
        QCOMPARE(UnitTimes(), QStringList({"작은=1.00", "꽃잎=1.50", "하나=2.20"}));
        const int steps = rows.History().index();
        QWidget* focus = QApplication::focusWidget();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        QCOMPARE(QApplication::focusWidget(), focus);
        QVERIFY(Timing()->SyllableUnits());
        QCOMPARE(UnitsSetting(), QStringLiteral("syllable"));
        QCOMPARE(rows.History().index(), steps);
        // The stamped line keeps its words; the next one is split by syllable.
        QCOMPARE(UnitTimes(), QStringList({"작은=1.00", "꽃잎=1.50", "하나=2.20"}));
        for (const long at : {800, 400}) {
            PlayTo(at, int(TimeDisplay()->Value() + at / 100));
            Click(IdStamp);
        }
        QCOMPARE(Timing()->CurrentRow(), 1);
        QCOMPARE(UnitTimes(), QStringList({"둘=3.00", "째=3.40", "줄=--"}));
        QCOMPARE(rows.Words(1).mode, lyrics::UnitMode::Syllable);
        QCOMPARE(rows.Words(0).mode, lyrics::UnitMode::Word);
        Click(IdPause);
        Key(Qt::Key_Up);
        QCOMPARE(UnitTimes(), QStringList({"작은=1.00", "꽃잎=1.50", "하나=2.20"}));
        // Both stamps of the second line taken back: a line not stamped yet again, split as the
        // setting says until the key splits it its own way.
        Key(Qt::Key_Down);
        Key(Qt::Key_Backspace);
        Key(Qt::Key_Backspace);
        QVERIFY(!rows.HasWords(1));
        box->click();
        QCOMPARE(UnitsSetting(), QStringLiteral("word"));
        QCOMPARE(UnitTimes(), QStringList({"둘째=--", "줄=--"}));
        box->click();
        QCOMPARE(UnitTimes(), QStringList({"둘=--", "째=--", "줄=--"}));
        Key(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
        QCOMPARE(UnitTimes(), QStringList({"둘째=--", "줄=--"}));
        box->click();
        box->click();
        QVERIFY(Timing()->SyllableUnits());
        QCOMPARE(UnitTimes(), QStringList({"둘째=--", "줄=--"}));
        Click(IdPlay);
        PlayTo(300, int(TimeDisplay()->Value() + 3));
        Click(IdStamp);
        QCOMPARE(rows.Words(1).mode, lyrics::UnitMode::Word);
        QCOMPARE(UnitTimes().at(1), QStringLiteral("줄=--"));
    }

    // A settings file that cannot be written (a folder in its place) is said beside the control
    // whose setting it is; the choice holds for the session.
    void settingsThatCannotBeWrittenSayWhy() {
        const QString path =
            CSettingsStore(CMyEditorApp::RegistryKey, CMyEditorApp::AppName).FilePath();
        const QString aside = path + QStringLiteral(".aside");
        QVERIFY(!QFile::exists(path) || QFile::rename(path, aside));
        QVERIFY(QDir().mkpath(path));
        const auto restore = qScopeGuard([&] {
            QDir(path).removeRecursively();
            QFile::rename(aside, path);
        });
        m_editor->frame->ShowScreen(CMainFrame::TimingScreen);
        m_editor->frame->show();
        QToolTip::hideText();
        Timing()->Control<QCheckBox>(IdSyllables)->click();
        QVERIFY(Timing()->SyllableUnits());
        QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("설정 파일에 쓰지 못했습니다")));
        QVERIFY(QToolTip::text().contains(path));
        QToolTip::hideText();
        Timing()->SetReactionOffset(40);
        QCOMPARE(Timing()->ReactionOffset(), 40);
        QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("설정 파일에 쓰지 못했습니다")));
        Timing()->SetReactionOffset(0);
    }

    // The settings row below the strip: its controls side by side inside the screen, none
    // overlapping another, each as wide as its text asks (the offset box for "-500 ms").
    void settingsRowFitsTheScreen() {
        m_editor->frame->ShowScreen(CMainFrame::TimingScreen);
        std::vector<QWidget*> row;
        for (QLabel* label : Timing()->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("재생 속도 :") ||
                label->text() == QStringLiteral("반응 보정 :")) {
                row.push_back(label);
            }
        }
        QCOMPARE(row.size(), size_t(2));
        for (const int id : {IdSpeed, IdOffset, IdCalibrate, IdSyllables}) {
            row.push_back(Timing()->Control(id));
        }
        const QRect screen = List()->geometry();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const QRect place = row[i]->geometry();
            QVERIFY2(place.width() >= row[i]->sizeHint().width(),
                     row[i]->metaObject()->className());
            QVERIFY(place.left() >= screen.left() && place.right() <= screen.right());
            for (std::size_t j = i + 1; j < row.size(); ++j) {
                QVERIFY(!place.intersects(row[j]->geometry()));
            }
        }
    }

    // Undo back to the saved lines leaves nothing to save; an undone stamp is stamped again.
    void undoingToTheSavedLinesLeavesNothingUnsaved() {
        Load({"0", "", ""});
        Doc()->SetModified(false);
        Click(IdPlay);
        PlayTo(1500, 15);
        Click(IdStamp);
        QVERIFY(Doc()->IsModified());
        Key(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(Starts(), QStringList({"0", "", ""}));
        QVERIFY(!Doc()->IsModified());
        QCOMPARE(Timing()->CurrentRow(), 0);
        PlayTo(200, 17);
        Click(IdStamp);
        QCOMPARE(Starts(), QStringList({"0", "17", ""}));

        // A save marks the place; undoing past it and redoing back returns there.
        Doc()->SetModified(false);
        Key(Qt::CTRL | Qt::Key_Z);
        QVERIFY(Doc()->IsModified());
        Key(Qt::CTRL | Qt::Key_Y);
        QVERIFY(!Doc()->IsModified());

        // "가사 입력" is one step: its undo gives back the timed lines.
        Doc()->EnterLines({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(Rows(Doc()), Rows_t({{"0", "a"}, {"", "b"}}));
        Key(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(Rows(Doc()), Rows_t({{"0", "l0"}, {"17", "l1"}, {"", "l2"}}));
        QVERIFY(!Doc()->IsModified());
    }

    void shiftMovesAllLinesOrFromTheSelectedOne_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<bool>("fromSelected");
        QTest::addColumn<QStringList>("starts");
        QTest::newRow("all earlier by 250 ms") << -250 << false << QStringList{"0", "7", "27", ""};
        QTest::newRow("all later by 1 s") << 1000 << false << QStringList{"10", "20", "40", ""};
        QTest::newRow("from the selected line") << 240 << true << QStringList{"0", "12", "32", ""};
        QTest::newRow("earlier from the selected line, not past the line before")
            << -5000 << true << QStringList{"0", "0", "0", ""};
    }
    void shiftMovesAllLinesOrFromTheSelectedOne() {
        QFETCH(int, milliseconds);
        QFETCH(bool, fromSelected);
        QFETCH(QStringList, starts);
        Load({"0", "10", "30", ""});
        m_editor->frame->show();
        Key(Qt::Key_Down);
        AnswerShift(milliseconds, fromSelected);
        Key(Qt::CTRL | Qt::Key_T);
        QCOMPARE(Starts(), starts);
        // The window manager gives the window back its activation; the test platform does not.
        m_editor->frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor->frame));
        Key(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(Starts(), QStringList({"0", "10", "30", ""}));
    }

    // A line plays again from the lead-in before its start, and stays the current line, drawn as
    // the one that plays; Space pauses and plays on.
    void replayPlaysFromBeforeTheLine() {
        Load({"0", "50", "100", ""});
        m_editor->frame->show();
        Key(Qt::Key_Down);
        Key(QKeyCombination(Qt::Key_Return)); // on "입력" while paused
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Playing));
        PlayTo(100, 31); // from 5.0 s less two seconds
        QCOMPARE(Timing()->CurrentRow(), 1);
        QCOMPARE(List()->PlayingRow(), 1);
        Key(Qt::CTRL | Qt::Key_Space);
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Paused));
        QCOMPARE(List()->PlayingRow(), -1);
        Key(QKeyCombination(Qt::Key_Space)); // on "입력" while paused: plays
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Playing));

        const QRect cell = List()->visualRect(List()->Rows().index(2, 1));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, cell.center());
        PlayTo(100, 81);
        QCOMPARE(Timing()->CurrentRow(), 2);
        // Row 0 cannot start before the song.
        Timing()->ReplayLine(0);
        PlayTo(100, 1);
        QCOMPARE(List()->model()->data(List()->model()->index(2, CTimingListModel::ClockColumn)),
                 QStringLiteral("00:10.0"));
    }

    void replayLeadInIsASetting() {
        {
            CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
            settings.SetValue(QStringLiteral("Settings"), QStringLiteral("ReplayLeadIn"), 500);
        }
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->Start(SongPath()));
        {
            CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
            settings.Remove(QStringLiteral("Settings"), QStringLiteral("ReplayLeadIn"));
        }
        QCOMPARE(Timing()->ReplayLeadIn(), 500);
        Load({"0", "50", ""});
        Timing()->ReplayLine(1);
        PlayTo(100, 46);
    }

    // One sitting as a screen reader's user has it: controls found and read through the
    // accessibility interface, everything done from the keyboard. Lyrics typed, "가사 입력", three
    // lines timed with one late press fixed by nudging, the whole song moved 250 ms earlier, a line
    // replayed, the song saved, and the shift undone and redone.
    void oneSittingFromTheKeyboard() {
        // A song of its own: the others start on a song without lyrics.
        QTemporaryDir folder;
        const QString song = folder.filePath(QStringLiteral("sitting.mp3"));
        QVERIFY(QFile::copy(SongPath(), song));
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->Start(song));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_editor->frame);
        const auto focus = [window](const QString& name) {
            QAccessibleInterface* control = Spoken(window, name);
            QVERIFY2(control, qPrintable(name));
            control->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        };
        const auto key = [this](QKeyCombination combination) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : m_editor->frame, combination.key(),
                            combination.keyboardModifiers());
        };
        const auto cell = [window](int row) {
            QAccessibleTableInterface* table = Spoken(window, "가사 줄 목록")->tableInterface();
            return table->cellAt(row, 0)->text(QAccessible::Name);
        };
        const auto time = [window] {
            return Spoken(window, "현재 시간")->text(QAccessible::Value).toInt();
        };
        // The window manager gives the window back its activation after a dialog; the test
        // platform does not.
        const auto activate = [this] {
            m_editor->frame->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_editor->frame));
        };
        const auto playTo = [&time](long ms) {
            AdvanceClock(ms - time() * 100);
            QTRY_COMPARE(time(), int(ms / 100));
        };

        focus("가사 원본");
        QAccessibleInterface* box = Spoken(window, "가사 원본");
        box->editableTextInterface()->replaceText(
            0, box->textInterface()->characterCount(),
            QStringLiteral("첫 줄\n둘째 줄\n셋째 줄\n넷째 줄"));
        focus("가사 입력");
        key(QKeyCombination(Qt::Key_Space));
        QVERIFY(Timing()->isVisible());

        key(QKeyCombination(Qt::Key_Space)); // plays
        playTo(2100);
        key(QKeyCombination(Qt::Key_Space));
        playTo(4900); // late
        key(QKeyCombination(Qt::Key_Space));
        for (int i = 0; i < 4; ++i) {
            key(Qt::ALT | Qt::Key_Left);
        }
        QCOMPARE(cell(2), QStringLiteral("45"));
        playTo(7300);
        key(QKeyCombination(Qt::Key_Return));
        key(Qt::CTRL | Qt::Key_Space); // pauses
        QCOMPARE(Timing()->PreviewState(), int(CEditorView::Paused));

        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            // Whatever fails below, the dialog closes and the test goes on to fail.
            const auto close = qScopeGuard([dialog] {
                if (dialog->isVisible()) {
                    static_cast<QDialog*>(dialog)->reject();
                }
            });
            QAccessibleInterface* amount =
                Spoken(QAccessible::queryAccessibleInterface(dialog), "옮길 시간 (밀리초)");
            QVERIFY(amount);
            // The dialog opens with the amount ready for typing.
            auto* box = static_cast<QWidget*>(amount->object());
            QCOMPARE(dialog->focusWidget(), box);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, "-250");
            QTest::keyClick(box, Qt::Key_Return);
        });
        key(Qt::CTRL | Qt::Key_T);
        QCOMPARE(QStringList({cell(0), cell(1), cell(2), cell(3)}),
                 QStringList({"0", "18", "42", "70"}));
        activate();

        key(QKeyCombination(Qt::Key_Up));
        QCOMPARE(Timing()->CurrentRow(), 2);
        key(QKeyCombination(Qt::Key_Return)); // replays from two seconds before 4.2 s
        QTRY_COMPARE(time(), 22);
        playTo(2300);
        QCOMPARE(Timing()->CurrentRow(), 2);
        key(Qt::CTRL | Qt::Key_Space);

        {
            MessageBoxAnswer saved(QMessageBox::Ok);
            key(Qt::CTRL | Qt::Key_S);
            QTRY_VERIFY(saved.asked);
        }
        activate();
        const lyrics::CSongTail tail = lyrics::ReadSongTail(QFile::encodeName(song).toStdString());
        QStringList stored;
        for (const lyrics::CSyncLine& line : tail.Document().lines) {
            stored.append(QString::fromStdString(lyrics::BlockStartText(*line.start)));
        }
        QCOMPARE(stored, QStringList({"0", "18", "42", "70"}));
        QVERIFY(!Doc()->IsModified());

        // Back on the timing screen through the navigation column: the shift undone and redone.
        key(QKeyCombination(Qt::Key_F6));
        focus("편집화면");
        key(QKeyCombination(Qt::Key_Space));
        QVERIFY(Timing()->isVisible());
        key(Qt::CTRL | Qt::Key_Z);
        QCOMPARE(QStringList({cell(0), cell(1), cell(2), cell(3)}),
                 QStringList({"0", "21", "45", "73"}));
        QVERIFY(Doc()->IsModified());
        key(Qt::CTRL | Qt::Key_Y);
        QCOMPARE(cell(1), QStringLiteral("18"));
        QVERIFY(!Doc()->IsModified());
    }

    // From the command line to timed lines: paste, "가사 입력", play, three stamps with Space.
    void endToEnd() {
        CSourceView* source = m_editor->source;
        auto* box = source->Control<CInsetTextEdit>(1006);
        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("첫 줄\n둘째 줄\n\n셋째 줄\n넷째 줄\n"));
        box->paste();
        QTest::mouseClick(m_editor->Button(source, 1009), Qt::LeftButton);
        QVERIFY(Timing()->isVisible());
        QTest::mouseClick(m_editor->Button(Timing(), IdPlay), Qt::LeftButton);
        auto* stamp = m_editor->Button(Timing(), IdStamp);
        stamp->setFocus();
        for (long at : {2100, 4500, 7300}) {
            PlayTo(at - TimeDisplay()->Value() * 100, int(at / 100));
            QTest::keyClick(stamp, Qt::Key_Space);
        }
        const Rows_t expected = {
            {"0", "첫 줄"}, {"21", "둘째 줄"}, {"45", "셋째 줄"}, {"73", "넷째 줄"}};
        QCOMPARE(Rows(Doc()), expected);
        QVERIFY(Doc()->IsModified());
    }
};

QTEST_MAIN(TestEditorView)
#include "test_editorview.moc"
