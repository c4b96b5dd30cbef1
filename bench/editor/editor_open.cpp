// Times what a user waits for when the editor opens a song: from the open to the first frame of the
// window painted with it. Songs of 35 and 20,000 timed lines (copies of the demo with a lyrics
// block), each (a) started with the song as the editor's argument, beside a start without a song,
// and (b) opened in the running window as "MP3 열기" and dropped files open it. Medians of the
// rounds, the two sizes alternating; then, for the record, the timing screen shown with the last.
// Usage: bench_editor_open [ROUNDS]
#include "editor/MainFrame.h"
#include "editor/MyEditorApp.h"
#include "editor/SourceView.h"
#include "lyrics/CodePage.h"
#include "lyrics/SongFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Notes when a widget of the watched window has been painted.
class CPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Processes events until a paint of the window has happened and its frame was flushed (the paint
// runs inside the window's update, which processEvents finishes before it returns).
void WaitForFrame(QWidget* window, CPaintWatch& watch) {
    watch.painted = false;
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted && waited.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    QApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QApplication::sync();
    }
    if (!watch.painted) {
        std::fprintf(stderr, "no frame painted for %s\n", qPrintable(window->windowTitle()));
    }
}

// Every widget of the window, so that any painting counts as the frame.
void Watch(QWidget* window, CPaintWatch& watch) {
    window->installEventFilter(&watch);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        child->installEventFilter(&watch);
    }
}

bool MakeSong(const QString& path, int lines) {
    lyrics::CLyricsDocument document;
    for (int i = 0; i < lines; ++i) {
        document.lines.push_back(
            {lyrics::CTime::FromTenths(i * 10),
             lyrics::Utf8ToCp949Lossy(
                 QStringLiteral("너를 처음 만난 그날 밤 하늘엔 별이 가득했지 %1")
                     .arg(i)
                     .toStdString())});
    }
    return QFile::copy(QStringLiteral(VOX_SONG), path) &&
           lyrics::SaveSong(QFile::encodeName(path).toStdString(), document);
}

struct CStall {
    double longest = 0; // ms
    double busy = 0;    // ms the timer waited beyond its period, in all
};

// How the window thread served a 1 ms timer over the next second: work the open left for later
// (the box's text is laid out in steps after the first frame).
CStall Stalls() {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    qint64 busy = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        busy += std::max<qint64>(0, now - last - 1000000);
        last = now;
    });
    tick.start(1);
    while (clock.elapsed() < 1000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return {longest / 1e6, busy / 1e6};
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Milliseconds from the start of the editor (with the arguments) to its first painted frame.
double TimeStart(const QByteArrayList& arguments) {
    QElapsedTimer timer;
    timer.start();
    auto editor = std::make_unique<CMyEditorApp>();
    if (!editor->InitInstance(arguments)) {
        return -1;
    }
    CPaintWatch watch;
    Watch(editor->MainFrame(), watch);
    WaitForFrame(editor->MainFrame(), watch);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    editor->MainFrame()->close();
    editor.reset();
    QApplication::processEvents();
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("VOXLIRO_OUTPUT", "null");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The editor keeps its recent files in the settings: the run's own, never the user's.
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const std::vector<int> sizes = {35, 20000};
    std::vector<QByteArray> songs;
    for (int lines : sizes) {
        const QString path = folder.path() + QStringLiteral("/song%1.mp3").arg(lines);
        if (!MakeSong(path, lines)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(path));
            return 1;
        }
        songs.push_back(QFile::encodeName(path));
    }

    // A warm-up start, so that fonts and icons are not counted in the first round only.
    TimeStart({});
    std::vector<double> bare;
    std::vector<std::vector<double>> started(sizes.size());
    for (int round = 0; round < rounds; ++round) {
        bare.push_back(TimeStart({}));
        for (size_t s = 0; s < sizes.size(); ++s) {
            started[s].push_back(TimeStart({songs[s]}));
        }
    }
    std::printf("start to the first frame, no song: %.1f ms\n", Median(bare));
    for (size_t s = 0; s < sizes.size(); ++s) {
        std::printf("start to the first frame, %d lines: %.1f ms\n", sizes[s], Median(started[s]));
    }

    CMyEditorApp editor;
    if (!editor.InitInstance({})) {
        return 1;
    }
    CPaintWatch watch;
    Watch(editor.MainFrame(), watch);
    WaitForFrame(editor.MainFrame(), watch);
    CSourceView* source = editor.MainFrame()->SourceView();
    std::vector<std::vector<double>> opened(sizes.size());
    std::vector<std::vector<double>> longest(sizes.size());
    std::vector<std::vector<double>> busy(sizes.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t s = 0; s < sizes.size(); ++s) {
            QElapsedTimer timer;
            timer.start();
            if (!source->TakeMp3File(songs[s])) {
                std::fprintf(stderr, "cannot open %s\n", songs[s].constData());
                return 1;
            }
            WaitForFrame(editor.MainFrame(), watch);
            opened[s].push_back(timer.nsecsElapsed() / 1e6);
            const CStall stall = Stalls();
            longest[s].push_back(stall.longest);
            busy[s].push_back(stall.busy);
        }
    }
    // For the record: the timing screen of the last song (20,000 rows) shown, to its frame.
    std::vector<double> shown;
    for (int round = 0; round < rounds; ++round) {
        editor.MainFrame()->ShowScreen(CMainFrame::SourceScreen);
        WaitForFrame(editor.MainFrame(), watch);
        QElapsedTimer timer;
        timer.start();
        editor.MainFrame()->ShowTimingScreen();
        WaitForFrame(editor.MainFrame(), watch);
        shown.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("timing screen shown with %d rows, to its first frame: %.1f ms\n", sizes.back(),
                Median(shown));
    bool pass = true;
    for (size_t s = 0; s < sizes.size(); ++s) {
        const double open = Median(opened[s]);
        const double start = Median(started[s]) - Median(bare);
        std::printf("open in the window to the first frame, %d lines: %.1f ms (start: +%.1f ms); "
                    "in the next second the window thread was held %.1f ms at most, %.1f ms in "
                    "all\n",
                    sizes[s], open, start, Median(longest[s]), Median(busy[s]));
        pass = pass && open < 100 && start < 100;
    }
    std::printf("every open to its first frame under 100 ms: %s\n", pass ? "PASS" : "FAIL");
    return 0;
}
