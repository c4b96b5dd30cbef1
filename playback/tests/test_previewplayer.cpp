// The preview player on the silent output, driven by the manual test clock so that positions are
// exact milliseconds.
#include "playback/PreviewPlayer.h"

#include <QTemporaryDir>
#include <QtTest>

class TestPreviewPlayer : public QObject {
    Q_OBJECT

    static std::string Data(const char* name) {
        // The macro must be a string literal, since the slash is joined to it at compile time.
        return std::string(VOX_ENGINE_TEST_DATA "/") + name;
    }

private slots:
    // Qt Test runs this before the first test, so both variables are set before a player is made.
    void initTestCase() {
        qputenv("VOXLIRO_OUTPUT", "null");
        qputenv("VOXLIRO_CLOCK", "manual");
    }

    void lengthIsExact() {
        CPreviewPlayer tone(Data("tone.mp3"));
        QCOMPARE(tone.GetLength(), 2000L);
        QCOMPARE(tone.GetPosition(), 0L);
        // Without a length header the scan counts every decoded frame, the encoder's padding too.
        CPreviewPlayer noInfo(Data("noinfo.mp3"));
        // The range allows for less than 100 ms of padding beyond 1500 ms.
        QVERIFY(noInfo.GetLength() >= 1500 && noInfo.GetLength() < 1600);
    }

    void positionFollowsTheClock() {
        CPreviewPlayer player(Data("tone.mp3"));
        player.Play();
        CPreviewPlayer::AdvanceTestClock(1234);
        QCOMPARE(player.GetPosition(), 1234L);
        player.Pause();
        // Time that passes during a pause must not count: after 1234 ms and these 500, the next
        // 100 give 1334.
        CPreviewPlayer::AdvanceTestClock(500);
        QCOMPARE(player.GetPosition(), 1234L);
        player.Play();
        CPreviewPlayer::AdvanceTestClock(100);
        QCOMPARE(player.GetPosition(), 1334L);
    }

    void seekIsSeenAtOnce() {
        CPreviewPlayer player(Data("tone.mp3"));
        QCOMPARE(player.SeekAndPlay(700), 1);
        QCOMPARE(player.GetPosition(), 700L); // the target, even before the engine got to it
        CPreviewPlayer::AdvanceTestClock(11);
        QCOMPARE(player.GetPosition(), 711L);
        player.SeekAndPlay(99999); // past the end: clamped
        CPreviewPlayer::AdvanceTestClock(1);
        QCOMPARE(player.GetPosition(), player.GetLength());
    }

    void lengthIsReachedOnlyAtTheEnd() {
        CPreviewPlayer player(Data("tone.mp3"));
        player.Play();
        // One millisecond short of the 2000 ms length: a position that jumped to the end early
        // would show here.
        CPreviewPlayer::AdvanceTestClock(1999);
        QCOMPARE(player.GetPosition(), 1999L);
        CPreviewPlayer::AdvanceTestClock(1);
        QCOMPARE(player.GetPosition(), 2000L);
        // Time past the end must not add to the position.
        CPreviewPlayer::AdvanceTestClock(1000);
        QCOMPARE(player.GetPosition(), player.GetLength());
        // At the end Play has nothing left to play; a seek plays on from where it lands.
        player.Play();
        CPreviewPlayer::AdvanceTestClock(100);
        QCOMPARE(player.GetPosition(), 2000L);
        player.SeekAndPlay(1500);
        CPreviewPlayer::AdvanceTestClock(250);
        QCOMPARE(player.GetPosition(), 1750L);
    }

    // Slow playback counts the song's time: the clock moves in heard time, the position in the
    // song's, with the same exactness as at full speed.
    void slowSpeedsKeepSongTime() {
        CPreviewPlayer player(Data("tone.mp3"));
        player.SetSpeed(50);
        player.Play();
        CPreviewPlayer::AdvanceTestClock(1000);
        QCOMPARE(player.GetPosition(), 500L);
        player.SetSpeed(75); // on from the position heard
        CPreviewPlayer::AdvanceTestClock(400);
        QCOMPARE(player.GetPosition(), 800L);
        player.SeekAndPlay(1200); // seeks are in song time
        QCOMPARE(player.GetPosition(), 1200L);
        CPreviewPlayer::AdvanceTestClock(200);
        QCOMPARE(player.GetPosition(), 1350L);
        player.SetSpeed(100);
        CPreviewPlayer::AdvanceTestClock(100);
        QCOMPARE(player.GetPosition(), 1450L);
        player.SetSpeed(50);
        CPreviewPlayer::AdvanceTestClock(1098);
        QCOMPARE(player.GetPosition(), 1999L);
        // The end is the length exactly, as at full speed.
        CPreviewPlayer::AdvanceTestClock(500);
        QCOMPARE(player.GetPosition(), 2000L);
        // Set before playing, and paused: nothing moves.
        CPreviewPlayer other(Data("tone.mp3"));
        other.SetSpeed(50);
        other.SeekAndPlay(100);
        other.Pause();
        CPreviewPlayer::AdvanceTestClock(300);
        QCOMPARE(other.GetPosition(), 100L);
    }

    void unplayableFilesGiveZero_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // 25 bytes repeated 400 times, so 10,000 bytes of text.
        QTest::newRow("text") << QByteArray("This is not an MP3 file.\n").repeated(400);
        QTest::newRow("zeros") << QByteArray(100000, '\0');
    }

    void unplayableFilesGiveZero() {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = folder.filePath("bad.mp3");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the bytes to the file before the player reads it.
        file.close();
        // The bad file, a folder and a missing path must all behave alike.
        for (const QString& candidate : {path, folder.path(), folder.filePath("missing.mp3")}) {
            CPreviewPlayer player(candidate.toStdString());
            QCOMPARE(player.GetLength(), 0L);
            QCOMPARE(player.Play(), 1);
            QCOMPARE(player.SeekAndPlay(500), 1);
            CPreviewPlayer::AdvanceTestClock(100);
            QCOMPARE(player.GetPosition(), 0L);
            player.Pause();
            player.Close();
        }
    }

    void closeEndsEverything() {
        CPreviewPlayer player(Data("mono_vbr.mp3"));
        player.Play();
        CPreviewPlayer::AdvanceTestClock(300);
        // This call also stores 300 in the player, and that stored value is what GetPosition
        // returns after Close.
        QCOMPARE(player.GetPosition(), 300L);
        player.Close();
        // A second Close, and the Play and seek after it, must change neither position nor length.
        player.Close();
        player.Play();
        player.SeekAndPlay(10);
        CPreviewPlayer::AdvanceTestClock(100);
        QCOMPARE(player.GetPosition(), 300L);
        QCOMPARE(player.GetLength(), 1500L);
    }
};

QTEST_MAIN(TestPreviewPlayer)
#include "test_previewplayer.moc"
