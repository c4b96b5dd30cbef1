// The main window's playback control on the real engine (silent output, test clock): the
// transport rules as a table of cases, the end of a track, lists whose files do not open, the
// notifications' reactions on the window, drops, the editor button and the exit.
#include "PlayerHarness.h"
#include "lyrics/SongFile.h"
#include "platform/CheckedFile.h"
#include "player/LyricsDlg.h"
#include "player/PlaybackControl.h"
#include "player/PlaylistDlg.h"
#include "player/SeekSlider.h"
#include "widgets/IconButton.h"

#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <unistd.h>

namespace {

const QByteArray Fixtures = VOX_FIXTURES;
// Three real two-second songs.
const QList<std::pair<QByteArray, QByteArray>> ThreeSongs = {
    {"a", Fixtures + "/untagged.mp3"},
    {"b", Fixtures + "/id3v1.mp3"},
    {"c", Fixtures + "/id3v2.mp3"},
};

// Runs one step of a script on the player.
void Step(CPlayerHarness& h, const QString& step) {
    CPlayerDlg& player = h.Player();
    auto* playlist = static_cast<CPlaylistDlg*>(player.Window(CPlayerDlg::Playlist));
    if (step == "play") {
        player.Button(1062)->click();
    } else if (step == "pause") {
        player.Button(1065)->click();
    } else if (step == "stop") {
        player.Button(1066)->click();
    } else if (step == "next") {
        player.Button(1064)->click();
    } else if (step == "prev") {
        player.Button(1063)->click();
    } else if (step.startsWith("select:")) {
        playlist->Select(step.mid(7).toInt());
    } else if (step == "end") {
        h.Settle(2500); // past the end of a two-second song
        return;
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
    h.Settle();
}

} // namespace

class PlaybackControlTest : public QObject {
    Q_OBJECT
private slots:
    void transport_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("mode");    // play mode after the script
        QTest::addColumn<int>("current"); // current entry
        QTest::addColumn<int>("opened");  // files the engine opened
        QTest::addColumn<int>("state");   // the engine's state as recorded
        QTest::newRow("play opens the selected entry") << "play" << 1 << 0 << 1 << 1;
        QTest::newRow("stop while stopped does nothing") << "stop" << 0 << -1 << 0 << 0;
        QTest::newRow("pause while stopped, then play only resumes")
            << "pause,play" << 2 << -1 << 0 << 0;
        QTest::newRow("pause, then play resumes the same track")
            << "play,pause,play" << 2 << 0 << 1 << 1;
        QTest::newRow("stop while playing") << "play,stop" << 0 << 0 << 1 << 0;
        QTest::newRow("next while stopped does nothing") << "next" << 0 << -1 << 0 << 0;
        QTest::newRow("next on the last plays the first")
            << "select:2,play,next" << 1 << 0 << 2 << 1;
        QTest::newRow("previous on the first replays the first") << "play,prev" << 1 << 0 << 2 << 1;
        QTest::newRow("next while paused plays") << "play,pause,next" << 1 << 1 << 2 << 1;
        QTest::newRow("the end of a track plays the next") << "play,end" << 1 << 1 << 2 << 1;
        QTest::newRow("the end of the last track plays the first")
            << "select:2,play,end" << 1 << 0 << 2 << 1;
        QTest::newRow("the end of a track plays the entry the user selected meanwhile")
            << "play,select:2,end" << 1 << 2 << 2 << 1;
        QTest::newRow("after a stop the end of nothing plays nothing")
            << "play,stop,end" << 0 << 0 << 1 << 0;
    }
    void transport() {
        QFETCH(QString, script);
        QFETCH(int, mode);
        QFETCH(int, current);
        QFETCH(int, opened);
        QFETCH(int, state);
        CPlayerHarness h(ThreeSongs);
        CPlayerDlg& player = h.Start();
        QSignalSpy inputs(player.Engine(), &CPlayerEngine::InputState);
        for (const QString& step : script.split(',')) {
            Step(h, step);
        }
        QCOMPARE(int(player.Model().Mode()), mode);
        QCOMPARE(player.Model().CurrentIndex(), current);
        const auto opens =
            std::count_if(inputs.begin(), inputs.end(),
                          [](const QList<QVariant>& s) { return s[0].toInt() == 0; });
        QCOMPARE(int(opens), opened);
        QCOMPARE(player.Model().EngineState(), state);
    }

    // A list of files that all fail to open is tried once round, then playback stops with the
    // idle page; a file that opens among them plays.
    void listsOfFilesThatDoNotOpen() {
        for (bool oneGood : {false, true}) {
            CPlayerHarness h({{"x", "/nonexistent/x.mp3"},
                              {"y", oneGood ? Fixtures + "/untagged.mp3" : "/nonexistent/y.mp3"},
                              {"z", ""}});
            CPlayerDlg& player = h.Start();
            QSignalSpy inputs(player.Engine(), &CPlayerEngine::InputState);
            player.Button(1062)->click();
            h.Settle();
            if (oneGood) {
                QCOMPARE(player.Model().CurrentIndex(), 1);
                QCOMPARE(int(player.Model().Mode()), 1);
                QCOMPARE(player.Model().EngineState(), 1);
            } else {
                QCOMPARE(int(player.Model().Mode()), 0);
                QCOMPARE(inputs.size(), 3); // one failed open per entry, and no more
                QCOMPARE(player.Model().CurrentIndex(), 2);
                // Play starts a new round.
                player.Button(1062)->click();
                h.Settle();
                QCOMPARE(inputs.size(), 6);
            }
        }
    }

    // What the window shows of a playing track, and the seek slider's drag.
    void notificationsAndSliders() {
        CPlayerHarness h(ThreeSongs);
        CPlayerDlg& player = h.Start();
        CPlaybackControl& playback = player.Playback();
        player.Button(1062)->click();
        h.Settle(1000);
        QCOMPARE(player.TextControl(1012)->text(), QStringLiteral("[음질] 64kbps. 44100Hz. Mono"));
        QCOMPARE(player.TimeText(), QStringLiteral("00:01"));
        QCOMPARE(playback.PositionRange(), 20);
        QCOMPARE(player.PositionSlider()->Maximum(), 20);
        QVERIFY(player.PositionSlider()->isEnabled());
        QCOMPARE(player.PositionSlider()->Pos(), 10);
        QCOMPARE(player.ScrollingTitle().Text().substr(0, 8), std::string(" TITLE:a"));

        // Dragging the thumb shows where it would go and holds the title; the release seeks.
        player.PositionSlider()->SetPos(15);
        playback.OnSliderNotify(101, CSliderNotifyEvent::Tracking);
        QCOMPARE(player.TextControl(1013)->text(), QStringLiteral("00:01  [ 75% ]"));
        QVERIFY(playback.IsDragging());
        QVERIFY(player.Model().SeekUsed());
        h.Settle(200);
        QCOMPARE(player.PositionSlider()->Pos(), 15); // positions do not move a held thumb
        playback.OnSliderNotify(101, CSliderNotifyEvent::Released);
        h.Settle();
        QVERIFY(!playback.IsDragging());
        QCOMPARE(playback.Position(), 15);

        // Stop: the time and the slider go back, and the slider is disabled with the input closed.
        player.Button(1066)->click();
        h.Settle();
        QCOMPARE(player.TimeText(), QStringLiteral("00:00"));
        QCOMPARE(player.PositionSlider()->Pos(), 0);
        QVERIFY(!player.PositionSlider()->isEnabled());
    }

    // A drop of five files of which the first two are not MPEG audio adds three and starts the
    // third file dropped.
    void dropAddsAndStarts() {
        CPlayerHarness h;
        CPlayerDlg& player = h.Start();
        QList<QUrl> urls;
        for (const char* name : {"1.wav", "2.wav", "3.mp3", "4.mp3", "5.MP3"}) {
            QFile::copy(QString(Fixtures + "/untagged.mp3"), h.PathOf(name));
            urls << QUrl::fromLocalFile(h.PathOf(name));
        }
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&player, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&player, &drop);
        h.Settle();
        QCOMPARE(player.Model().EntryCount(), 3);
        QCOMPARE(player.Model().DisplayNameOf(0), QStringLiteral("3.mp3"));
        QCOMPARE(player.Model().CurrentIndex(), 0);
        QCOMPARE(int(player.Model().Mode()), 1);
        QCOMPARE(player.Model().EngineState(), 1);
    }

    // The editor button stops and starts the editor on the current track in the player's folder;
    // with nothing selected it does nothing.
    void editorButton() {
        CPlayerHarness h(ThreeSongs);
        h.WriteFile("VOXLIRO_EDITOR",
                    "#!/bin/sh\npwd > started.txt\nprintf '%s\\n' \"$@\" >> started.txt\n");
        QFile::setPermissions(h.PathOf("VOXLIRO_EDITOR"), QFile::ReadOwner | QFile::ExeOwner);
        CPlayerDlg& player = h.Start();
        player.Button(1062)->click();
        h.Settle();
        player.Button(1160)->click();
        h.Settle();
        QCOMPARE(int(player.Model().Mode()), 0);
        QTRY_COMPARE(h.ReadFile("started.txt"),
                     QFile::encodeName(h.Folder()) + "\n" + Fixtures + "/untagged.mp3\n");

        CPlayerHarness empty;
        CPlayerDlg& second = empty.Start();
        QVERIFY(!second.Playback().StartEditor());
    }

    // A song whose file name is not UTF-8 (CP949 "노래.mp3", copied from another system) plays
    // with its lyrics, and the editor gets exactly its bytes.
    void songNamedInCp949() {
        CPlayerHarness h;
        QFile fixture(QStringLiteral(VOX_FIXTURES "/legacy.mp3"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray name = "\xB3\xEB\xB7\xA1.mp3";
        const QByteArray song = QFile::encodeName(h.Folder()) + '/' + name;
        QVERIFY(WriteFileReplacing(song, fixture.readAll()).Ok());
        // QTemporaryDir removes files by their text, which names no file here.
        const auto removeSong = qScopeGuard([&song] { ::unlink(song.constData()); });
        h.WriteFile("pl.dat", "<name>" + name + "</name>\r\n<path>" + song + "</path>\r\n");
        h.WriteFile("VOXLIRO_EDITOR", "#!/bin/sh\nprintf '%s\\n' \"$@\" > started.txt\n");
        QFile::setPermissions(h.PathOf("VOXLIRO_EDITOR"), QFile::ReadOwner | QFile::ExeOwner);
        CPlayerDlg& player = h.Start();
        player.Button(1062)->click();
        h.Settle();
        QCOMPARE(player.Model().EngineState(), 1);
        const auto* lyrics = static_cast<CLyricsDlg*>(player.Window(CPlayerDlg::Lyrics));
        const lyrics::CLyricsDocument expected =
            lyrics::ReadSongTail(VOX_FIXTURES "/legacy.mp3").Document();
        QVERIFY(lyrics->IsLoaded());
        QCOMPARE(player.Model().Lyrics().lines.size(), expected.lines.size());
        QCOMPARE(lyrics->CurrentText(), expected.lines[0].text);

        player.Button(1160)->click();
        QTRY_COMPARE(h.ReadFile("started.txt"), song + "\n");
    }

    // Closing the window (Alt+F4, the taskbar, the exit button) writes the playlist.
    void exitSavesThePlaylist() {
        CPlayerHarness h(ThreeSongs);
        CPlayerDlg& player = h.Start();
        auto* playlist = static_cast<CPlaylistDlg*>(player.Window(CPlayerDlg::Playlist));
        playlist->AddTrack("d", "/m/d.mp3");
        player.Button(1062)->click();
        h.Settle();
        player.close();
        QVERIFY(!player.Engine());
        QByteArray expected;
        for (const auto& [name, path] : ThreeSongs) {
            expected += "<name>" + name + "</name>\r\n<path>" + path + "</path>\r\n";
        }
        expected += "<name>d</name>\r\n<path>/m/d.mp3</path>\r\n";
        QCOMPARE(h.ReadFile("pl.dat"), expected);
    }
};

QTEST_MAIN(PlaybackControlTest)
#include "test_playbackcontrol.moc"
