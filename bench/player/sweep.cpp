// The karaoke sweep against the song: a song whose lines are timed word by word plays in real
// time on the real engine (silent output) with the karaoke skin in the lyrics window, and every
// 2 ms the sweep's drawn progress (what the pane's last painting showed sung, turned back into
// the moment of the song it stands for) is read against the position the engine says is heard.
// The engine's heard position runs on through each output block; the reference is that position
// carried on at real-time pace from its last step, seen every 2 ms (CHeardClock), and the bare
// steps are reported too.
// Samples count only while a unit is being swept (not before a line's first unit, nor after its
// last). Target: the 95th percentile of |drawn - heard| within 20 ms. Run by hand under an X
// server, never as a test:
//   bench_sweep SONG.mp3 [SECONDS [Skins folder]]
#include "player/PlayerApp.h"
#include "player/lyricspane/WebBrowser2.h"
#include "player/session/HeardClock.h"
#include "player/session/PlayerSession.h"
#include "player/session/UnitSweep.h"
#include "player/windows/LyricsDlg.h"
#include "player/windows/PlayerDlg.h"
#include "tests/CopyFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    qputenv("VOXLIRO_OUTPUT", "null");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_sweep SONG.mp3 [SECONDS [Skins folder]]\n");
        return 2;
    }
    const QString song = QFileInfo(argv[1]).absoluteFilePath();
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const QString skins = QFileInfo(argc > 3 ? argv[3] : VOX_SKINS).absoluteFilePath();
    QTemporaryDir folder;
    if (!CopyFolder(skins, folder.path() + "/Skins") || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(skins));
        return 1;
    }
    CPlayerApp program;
    if (!program.Open({VOX_XAUDIO_PATH}, [](const QString& title, const QString& text) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        })) {
        return 1;
    }
    CPlayerDlg& player = *program.MainWindow();
    player.show();
    auto* lyrics = static_cast<CLyricsDlg*>(player.Window(CPlayerDlg::Lyrics));
    lyrics->show();
    CPlayerSession& session = player.Session();
    lyrics->ApplySkin(folder.path() + "/Skins/karaoke.htm");
    if (session.TakeFiles({QFile::encodeName(song)}).first != 0 || !session.LyricsLoaded()) {
        std::fprintf(stderr, "%s did not play with lyrics\n", qPrintable(song));
        return 1;
    }
    std::vector<double> errors;
    std::vector<double> bare; // against the engine's steps themselves
    std::vector<double> steps;
    std::int64_t lastHeard = -1;
    CHeardClock reference;
    QElapsedTimer since;
    since.start();
    long frames = 0;
    double lastDrawn = -1;
    QTimer sampler;
    sampler.setTimerType(Qt::PreciseTimer);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const lyrics::CSyncLine* line = session.CurrentSyncLine();
        CWebBrowser2* pane = lyrics->Browser();
        if (!line || !pane->Sweeps() || !lyrics->Sweeping()) {
            return;
        }
        const CUnitSweep sweep(*line, session.NextLineStartMs());
        const double drawn = pane->DrawnSungUnits();
        if (drawn != lastDrawn) {
            ++frames;
            lastDrawn = drawn;
        }
        if (drawn <= 0 || drawn >= double(sweep.UnitCount())) {
            return;
        }
        const std::int64_t heard = session.HeardMs();
        // A position going back is the song stopping (or a seek): no sample.
        if (heard < lastHeard) {
            lastHeard = heard;
            return;
        }
        if (lastHeard >= 0 && heard > lastHeard) {
            steps.push_back(double(heard - lastHeard));
        }
        lastHeard = heard;
        const std::int64_t now = reference.Estimate(heard, since.elapsed());
        errors.push_back(std::abs(double(now - sweep.MomentOf(drawn))));
        bare.push_back(std::abs(double(heard - sweep.MomentOf(drawn))));
    });
    sampler.start(2);
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    if (errors.empty()) {
        std::fprintf(stderr, "no sweep was seen\n");
        return 1;
    }
    std::sort(errors.begin(), errors.end());
    std::sort(bare.begin(), bare.end());
    std::sort(steps.begin(), steps.end());
    const auto at = [&](double q) { return errors[std::size_t(q * double(errors.size() - 1))]; };
    const auto of = [](const std::vector<double>& v, double q) {
        return v.empty() ? 0.0 : v[std::size_t(q * double(v.size() - 1))];
    };
    std::printf("the engine's heard position moved in steps of median %.0f ms; against the bare "
                "steps: median %.1f ms, 95th percentile %.1f ms\n",
                of(steps, 0.5), of(bare, 0.5), of(bare, 0.95));
    std::printf("%s for %d s: %zu samples while a unit was swept, %ld drawn steps seen; |drawn - "
                "heard|: median %.1f ms, 95th percentile %.1f ms, worst %.1f ms: %s\n",
                qPrintable(QFileInfo(song).fileName()), seconds, errors.size(), frames, at(0.5),
                at(0.95), errors.back(), at(0.95) <= 20 ? "PASS" : "FAIL");
    return at(0.95) <= 20 ? 0 : 1;
}
