// Line changes in the lyrics pane: from the position report that starts a new line to the line
// painted on the screen (the page written, read, laid out and drawn, and the pane repainted),
// over 200 line changes of a real song (its lines in turn, the last back to the first by the
// search), in a throwaway copy of the Skins set, for each skin named (by default the three that
// ship). The same changes are also counted in CPU time of the window thread, which other work on
// a busy machine does not inflate. Run by hand under an X server, never as a test:
//   bench_lyrics_lines [song.mp3 [Skins folder [skin.htm...]]]
#include "lyrics/LyricsDocument.h"
#include "player/lyricspane/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/windows/LyricsDlg.h"
#include "tests/CopyFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Milliseconds since the clock started once the pane has painted what it holds.
double Painted(CWebBrowser2* browser, const QElapsedTimer& since) {
    browser->repaint();
    QApplication::sync();
    return double(since.nsecsElapsed()) / 1e6;
}

// Milliseconds of CPU time the calling thread has used.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median and the 95th percentile of a set of figures.
std::pair<double, double> MedianAnd95(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const auto at = [&](double q) { return figures[std::size_t(q * double(figures.size() - 1))]; };
    return {at(0.5), at(0.95)};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString song = QFileInfo(argc > 1 ? argv[1] : VOX_DEMO_SONG).absoluteFilePath();
    const QString skins = QFileInfo(argc > 2 ? argv[2] : VOX_SKINS).absoluteFilePath();
    QTemporaryDir folder;
    if (!CopyFolder(skins, folder.path() + "/Skins") || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(skins));
        return 1;
    }
    QStringList skinNames;
    for (int i = 3; i < argc; ++i) {
        skinNames << QString::fromLocal8Bit(argv[i]);
    }
    if (skinNames.isEmpty()) {
        skinNames = {QStringLiteral("basic.htm"), QStringLiteral("karaoke.htm"),
                     QStringLiteral("quiet.htm")};
    }
    CNoOperations operations;
    CPlayerSession session;
    CLyricsDlg lyrics(operations, session, nullptr);
    lyrics.show();
    QElapsedTimer clock;
    clock.start();
    const double idle = Painted(lyrics.Browser(), clock);
    std::printf("window shown with the idle page: %.1f ms\n", idle);
    for (const QString& skin : skinNames) {
        lyrics.SetSkinTemplate(folder.path() + "/Skins/" + skin);
        clock.restart();
        if (!session.LoadLyrics(QFile::encodeName(song)) ||
            session.Model().Lyrics().lines.size() < 2) {
            std::fprintf(stderr, "%s has no timed lines to change between\n", qPrintable(song));
            return 1;
        }
        const double first = Painted(lyrics.Browser(), clock);
        const auto& lines = session.Model().Lyrics().lines;

        std::vector<double> times;
        std::vector<double> cpu;
        for (std::size_t i = 1; times.size() < 200; ++i) {
            const std::size_t k = i % lines.size();
            const std::uint32_t position =
                lyrics::StartPosition(lines[k].start.value_or(lyrics::CTime()));
            const double cpuBefore = ThreadCpuMs();
            clock.restart();
            session.TakePosition(position);
            const double ms = Painted(lyrics.Browser(), clock);
            cpu.push_back(ThreadCpuMs() - cpuBefore);
            if (session.CurrentLine() != k || lyrics.Browser()->ShownPath() != lyrics.PagePath()) {
                std::fprintf(stderr, "%s: line %zu did not show\n", qPrintable(skin), k);
                return 1;
            }
            times.push_back(ms);
        }
        const auto [median, p95] = MedianAnd95(times);
        const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
        std::printf("%s: first line after loading the song %.2f ms; %zu line changes, report to "
                    "line painted: median %.2f ms, 95th percentile %.2f ms, fastest %.2f ms, "
                    "slowest %.2f ms\n",
                    qPrintable(skin), first, times.size(), median, p95, *fastest, *slowest);
        const auto [cpuMedian, cpu95] = MedianAnd95(cpu);
        std::printf("%s: CPU time of the window thread a line change: median %.2f ms, 95th "
                    "percentile %.2f ms\n",
                    qPrintable(skin), cpuMedian, cpu95);
    }
    return 0;
}
