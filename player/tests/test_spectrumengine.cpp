// The spectrum with the real engine: the main window's start-up commands on the ready
// notification register the player's feedback module, and while a song plays the engine's thread
// draws bars that the spectrum area shows on the user-interface thread, none while the window is
// minimised; a window that goes while they are drawn leaves the engine drawing into nothing that
// is gone.
#include "PlayerHarness.h"
#include "engine/vox_engine.h"
#include "player/feedback/SpectrumView.h"
#include "player/windows/PlayerDlg.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace {

constexpr QRgb Bar = 0xFFFDC689;

int BarPixels(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            count += picture.pixel(x, y) == Bar;
        }
    }
    return count;
}

} // namespace

class SpectrumEngineTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The exit path writes the settings into the working folder: a folder of the test's own.
        QVERIFY(QDir::setCurrent(m_folder.path()));
        // Silent, at the pace of real time.
        qputenv("VOXLIRO_OUTPUT", "null");
        qputenv("VOXLIRO_CLOCK", "realtime");
    }

    void barsMoveWhileASongPlays() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg& player = *app->MainWindow();
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        CSpectrumView* spectrum = player.Spectrum();
        QCOMPARE(spectrum->geometry(), QRect(9, 39, 89, 34));

        // Nothing is drawn before a song plays.
        QTest::qWait(100);
        QVERIFY(spectrum->Picture().isNull());

        const QByteArray song = VOX_FIXTURES "/untagged.mp3";
        player.Session().Engine()->OpenInput(&song);
        player.Session().Engine()->Play();
        QTRY_VERIFY_WITH_TIMEOUT(BarPixels(spectrum->Picture()) > 0, 5000);
        const QImage first = spectrum->Picture();
        QCOMPARE(first.size(), QSize(90, 34));
        // Only bars 1 to 17 stand; the columns right of x = 88 stay white.
        for (int y = 0; y < 34; ++y) {
            QCOMPARE(first.pixel(89, y), 0xFFFFFFFFu);
        }
        QTRY_VERIFY_WITH_TIMEOUT(spectrum->Picture() != first, 2000);

        // Minimised, the engine draws nothing (it holds the sample blocks back); shown again, the
        // bars move on.
        std::vector<uint32_t> rows(90 * 34);
        player.showMinimized();
        QTRY_VERIFY(player.isMinimized());
        // Blocks already on their way may still come (a slow build is slow to carry out the
        // command): the bars stand once 300 ms pass without a picture, 15 blocks' time.
        QImage still;
        bool quiet = false;
        for (int look = 0; look < 10 && !quiet; ++look) {
            spectrum->FeedbackWindow()->TakeFrame(rows.data());
            still = spectrum->Picture();
            QTest::qWait(300);
            quiet =
                !spectrum->FeedbackWindow()->TakeFrame(rows.data()) && spectrum->Picture() == still;
        }
        QVERIFY(quiet);
        player.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(spectrum->Picture() != still, 2000);

        // Stop empties the area: no bars stand until a song plays again.
        player.Session().Stop();
        QTRY_VERIFY_WITH_TIMEOUT(spectrum->Picture().isNull(), 2000);
        QTest::qWait(100);
        QVERIFY(spectrum->Picture().isNull());
        QVERIFY(player.close());
    }

    // The session outlives the window that shows it: a window that goes while a song plays and
    // its spectrum is drawn on the engine's thread leaves nothing drawing into what is gone, and
    // the session still keeps its list.
    void windowGoesWhileTheEnginePlays() {
        // On the engine's test clock, which the harness sets, for this case only.
        CPlayerHarness h(
            QList<std::pair<QByteArray, QByteArray>>{{"a", VOX_FIXTURES "/untagged.mp3"}});
        const auto realtime = qScopeGuard([] { qputenv("VOXLIRO_CLOCK", "realtime"); });
        CPlayerSession session;
        QVERIFY(session.Start({VOX_XAUDIO_PATH}, [](const QString& title, const QString& text) {
            QFAIL(qPrintable(title + ": " + text));
        }));
        {
            // Built before the engine's ready report comes, as the program builds it.
            CPlayerDlg window(session);
            window.Create();
            window.show();
            session.PlaySelected();
            for (int step = 0; step < 5 && window.Spectrum()->Picture().isNull(); ++step) {
                h.Settle(100);
            }
            QVERIFY(!window.Spectrum()->Picture().isNull());
            QCOMPARE(session.Model().EngineState(), int(VOX_STATE_PLAYING));
        }
        // The song goes on for a second on the engine's clock, had the engine not stopped.
        h.Settle(1000);
        session.AddTrack("b", VOX_FIXTURES "/id3v1.mp3");
        QVERIFY(session.SavePlaylist().Ok());
        QCOMPARE(h.ReadFile("pl.dat"), QByteArray("<name>a</name>\r\n<path>" VOX_FIXTURES
                                                  "/untagged.mp3</path>\r\n<name>b</name>\r\n"
                                                  "<path>" VOX_FIXTURES "/id3v1.mp3</path>\r\n"));
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(SpectrumEngineTest)
#include "test_spectrumengine.moc"
