// Times the timing screen's work on long lists, through the screens themselves: "가사 입력" of a
// 20,000-line text, 50,000 lines appended one at a time, on a 5,000-row list the stamp, a click
// on a row (seek) and a slider release (row search and seek), and on 20,000 timed rows a nudge,
// a shift of every start, and the undo of a shift and of "가사 입력"; each followed by the repaint
// it causes. Usage: bench_timing_screen [song.mp3]
#include "editor/DigitDisplay.h"
#include "editor/EditorView.h"
#include "editor/MainFrame.h"
#include "editor/MyEditorApp.h"
#include "editor/MyEditorDoc.h"
#include "editor/SourceView.h"
#include "editor/TimingList.h"
#include "playback/PreviewPlayer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString LyricsText(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("  너를 처음 만난 그날 밤 하늘엔 별이 가득했지 %1\r\n").arg(i);
    }
    return text;
}

// Runs the step, then paints what it changed; returns the median in milliseconds.
double Median(int runs, const std::function<void()>& before, const std::function<void()>& step) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Waits until the timer shows the time (the first tick after a seek may still show the old one).
void WaitForTick(CDigitDisplay* display, int tenths) {
    QElapsedTimer waited;
    waited.start();
    while (display->Value() != tenths && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("VOXLIRO_OUTPUT", "null");
    qputenv("VOXLIRO_CLOCK", "manual");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QByteArray song = argc > 1 ? QByteArray(argv[1]) : QByteArray(VOX_SONG);
    CMyEditorApp editor;
    if (!editor.InitInstance({song})) {
        return 1;
    }
    CTimingListModel& document = editor.Document()->Lines();
    CSourceView* source = editor.MainFrame()->SourceView();
    CEditorView* timing = editor.MainFrame()->EditorView();
    auto* list = timing->Control<CTimingList>(1020);
    auto* slider = timing->Control<QSlider>(1016);
    auto* display = timing->Control<CDigitDisplay>(1062);

    // One row at a time into the new, empty list, with the screen painting now and then, as a
    // caller without a batch fills it.
    const int appended = 50000;
    const double append = Median(
        1, [] {},
        [&] {
            for (int i = 0; i < appended; ++i) {
                document.Append(
                    {{lyrics::CTime::FromTenths(i), CStoredText(QStringLiteral("줄 %1").arg(i))}});
                if (i % 1000 == 0) {
                    QApplication::processEvents();
                }
            }
        });
    std::printf("Append, %d lines one at a time: %.1f ms (%.2f us a line)\n", appended, append,
                append * 1000 / appended);

    const QString big = LyricsText(20000);
    const double load = Median(
        3, [] {}, [&] { source->LoadLines(big); });
    std::printf("가사 입력, 20,000 lines (%lld characters): %.1f ms\n",
                static_cast<long long>(big.size()), load);

    // 5,000 rows, all but the last 100 timed, spread over the first 30 seconds of the song.
    const int rows = 5000;
    const int timed = rows - 100;
    const auto startOf = [](int row) { return row * 300 / rows; };
    QList<CTimingListModel::Row> lines;
    for (int i = 0; i < rows; ++i) {
        lines.append(
            {i < timed ? std::optional(lyrics::CTime::FromTenths(startOf(i))) : std::nullopt,
             CStoredText(QStringLiteral("줄 %1").arg(i))});
    }
    document.RemoveAll();
    document.Append(lines);
    timing->PrepareTiming();
    timing->Control<QAbstractButton>(1019)->click();

    const double seek = Median(
        21, [] {},
        [&] {
            slider->setSliderDown(true);
            slider->setSliderPosition(startOf(timed - 2));
            slider->setSliderDown(false);
        });
    std::printf("slider release on row %d of %d (row search, seek): %.3f ms\n",
                timing->CurrentRow(), rows, seek);

    const double click = Median(
        21, [] {},
        [&] {
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {},
                list->visualRect(list->Rows().index(timing->CurrentRow(), 1)).center());
        });
    std::printf("click on row %d (seek to its start): %.3f ms\n", timing->CurrentRow(), click);

    // Stamps into the untimed rows at the end, one per timer tick.
    auto* stamp = timing->Control<QAbstractButton>(1017);
    WaitForTick(display, int(list->Rows().StartValue(timing->CurrentRow()).Tenths()));
    const double stamped = Median(
        21,
        [&] {
            const int now = display->Value();
            CPreviewPlayer::AdvanceTestClock(200);
            WaitForTick(display, now + 2);
        },
        [&] { stamp->click(); });
    std::printf("stamp on row %d (write, select, scroll): %.3f ms\n", timing->CurrentRow(),
                stamped);

    // 20,000 timed rows, paused in the middle of the song's first 30 seconds.
    timing->Control<QAbstractButton>(1014)->click();
    const int many = 20000;
    lines.clear();
    for (int i = 0; i < many; ++i) {
        lines.append(
            {lyrics::CTime::FromTenths(i * 10), CStoredText(QStringLiteral("줄 %1").arg(i))});
    }
    document.RemoveAll();
    document.Append(lines);
    timing->PrepareTiming();
    list->SelectRow(many / 2, true);
    // Later and earlier in turn, so that no nudge stops at a neighbour.
    int nudges = 0;
    const double nudge = Median(
        21, [] {},
        [&] {
            timing->ScreenAction(nudges++ % 2 ? CEditorView::NudgeEarlier : CEditorView::NudgeLater)
                ->trigger();
        });
    std::printf("nudge of row %d of %d: %.3f ms\n", timing->CurrentRow(), many, nudge);
    const double shift = Median(
        21, [] {}, [&] { document.ShiftStarts(0, 1); });
    std::printf("shift of all %d starts: %.3f ms\n", many, shift);
    const double undoShift = Median(
        21, [&] { document.ShiftStarts(0, 1); },
        [&] { timing->ScreenAction(CEditorView::Undo)->trigger(); });
    std::printf("undo of a shift of %d starts: %.3f ms\n", many, undoShift);
    const QString twenty = LyricsText(many);
    const double undoLines = Median(
        5, [&] { source->LoadLines(twenty); },
        [&] { timing->ScreenAction(CEditorView::Undo)->trigger(); });
    std::printf("undo of 가사 입력 over %d rows: %.3f ms\n", many, undoLines);
    std::printf("history: %d steps\n", document.History().count());
    const double worst = std::max({nudge, shift, undoShift, undoLines});
    std::printf("undo, nudge and shift on %d rows within a frame (16 ms): %s\n", many,
                worst < 16 ? "PASS" : "FAIL");
    return 0;
}
