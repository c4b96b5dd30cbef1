// Line changes in the lyrics pane: from the position report that starts a new line to the
// pane's load finished, over 200 line changes of a real song (its lines in turn, the last back
// to the first by the search), in a throwaway copy of the Skins set, for each skin named (by
// default the three that ship). Run by hand, never as a test:
//   bench_lyrics_lines [song.mp3 [Skins folder [skin.htm...]]]
#include "lyrics/LyricsDocument.h"
#include "player/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/tests/NoOperations.h"
#include "player/windows/LyricsDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

bool CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Milliseconds until the pane's next load finishes (-1 when it fails or takes over 5 s).
double WaitForLoad(CWebBrowser2* browser, const QElapsedTimer& since) {
    QEventLoop loop;
    bool ok = false;
    QObject::connect(browser, &QWebEngineView::loadFinished, &loop, [&](bool finished) {
        ok = finished;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return ok ? double(since.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv) {
    CWebBrowser2::PrepareProcess();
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
    WaitForLoad(lyrics.Browser(), clock);
    for (const QString& skin : skinNames) {
        lyrics.SetSkinTemplate(folder.path() + "/Skins/" + skin);
        clock.restart();
        if (!session.LoadLyrics(QFile::encodeName(song)) ||
            session.Model().Lyrics().lines.size() < 2) {
            std::fprintf(stderr, "%s has no timed lines to change between\n", qPrintable(song));
            return 1;
        }
        const double first = WaitForLoad(lyrics.Browser(), clock);
        const auto& lines = session.Model().Lyrics().lines;

        std::vector<double> times;
        for (std::size_t i = 1; times.size() < 200; ++i) {
            const std::size_t k = i % lines.size();
            const std::uint32_t position = lyrics::StartPosition(lines[k].start);
            clock.restart();
            session.TakePosition(position);
            const double ms = WaitForLoad(lyrics.Browser(), clock);
            if (session.CurrentLine() != k || ms < 0) {
                std::fprintf(stderr, "%s: line %zu did not show\n", qPrintable(skin), k);
                return 1;
            }
            times.push_back(ms);
        }
        std::sort(times.begin(), times.end());
        const auto at = [&](double q) { return times[std::size_t(q * double(times.size() - 1))]; };
        std::printf("%s: first line after loading the song %.1f ms; %zu line changes, report to "
                    "load finished: median %.1f ms, 95th percentile %.1f ms, fastest %.1f ms, "
                    "slowest %.1f ms\n",
                    qPrintable(skin), first, times.size(), at(0.5), at(0.95), times.front(),
                    times.back());
    }
    return 0;
}
