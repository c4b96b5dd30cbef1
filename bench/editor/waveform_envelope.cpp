// Times the timing screen's waveform envelope of a 5-minute song: from the request until it is
// ready, while the window thread runs its event loop with a 1 ms timer; prints the time to ready
// and the longest the window thread went without its timer (how long it was kept from work).
// Run pinned to one core (taskset -c N), so decoder and window thread share it. Without an
// argument it makes the song from the demo (repeated to 300 s, 192 kbit/s stereo) with sox and
// lame. Usage: bench_waveform_envelope [song.mp3] [rounds]
#include "editor/SongEnvelope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool MakeSong(const QString& wav, const QString& mp3) {
    const auto run = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(120000) && process.exitCode() == 0;
    };
    return run(QStringLiteral("sox"),
               {QStringLiteral(VOX_SONG), QStringLiteral("-r"), QStringLiteral("44100"),
                QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("repeat"),
                QStringLiteral("9"), QStringLiteral("trim"), QStringLiteral("0"),
                QStringLiteral("300")}) &&
           run(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("192"), wav, mp3});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    QByteArray song;
    if (argc > 1) {
        song = QByteArray(argv[1]);
    } else {
        const QString mp3 = folder.filePath(QStringLiteral("five.mp3"));
        if (!MakeSong(folder.filePath(QStringLiteral("five.wav")), mp3)) {
            std::fprintf(stderr, "cannot make the song (sox, lame)\n");
            return 1;
        }
        song = mp3.toLocal8Bit();
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    std::vector<double> ready;
    std::vector<double> gaps;
    for (int round = 0; round < rounds; ++round) {
        CSongEnvelope envelope;
        QElapsedTimer clock;
        double lastTick = 0;
        double longestGap = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const double now = double(clock.nsecsElapsed()) / 1e6;
            longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        });
        QObject::connect(&envelope, &CSongEnvelope::Ready, [&] {
            ready.push_back(double(clock.nsecsElapsed()) / 1e6);
            app.quit();
        });
        clock.start();
        tick.start();
        envelope.Request(song);
        app.exec();
        if (!envelope.Envelope()) {
            std::fprintf(stderr, "the song does not decode\n");
            return 1;
        }
        if (round == 0) {
            std::printf("song: %lld ms, %lld frames\n",
                        static_cast<long long>(envelope.Envelope()->LengthMs()),
                        static_cast<long long>(envelope.Envelope()->Frames()));
        }
        gaps.push_back(longestGap);
    }
    std::sort(ready.begin(), ready.end());
    std::sort(gaps.begin(), gaps.end());
    std::printf("envelope ready: median %.0f ms, worst %.0f ms (%d rounds)\n",
                ready[ready.size() / 2], ready.back(), rounds);
    std::printf("window thread's longest wait for its 1 ms timer: median %.1f ms, worst %.1f ms\n",
                gaps[gaps.size() / 2], gaps.back());
    const bool pass = ready.back() < 1000 && gaps.back() <= 16;
    std::printf("%s (every round: ready under 1000 ms, the window thread never kept 16 ms)\n",
                pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
