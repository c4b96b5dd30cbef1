// The spectrum with the real engine: the main window's start-up commands on the ready
// notification register the player's feedback module, and while a song plays the engine's thread
// draws bars that the spectrum area shows on the user-interface thread.
#include "PlayerHarness.h"
#include "player/feedback/SpectrumView.h"
#include "player/windows/PlayerDlg.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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

        // Stop empties the area: no bars stand until a song plays again.
        player.Session().Stop();
        QTRY_VERIFY_WITH_TIMEOUT(spectrum->Picture().isNull(), 2000);
        QTest::qWait(100);
        QVERIFY(spectrum->Picture().isNull());
        QVERIFY(player.close());
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(SpectrumEngineTest)
#include "test_spectrumengine.moc"
