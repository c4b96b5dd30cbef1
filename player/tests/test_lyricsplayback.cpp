// End to end: the demo song taken and played by a real main window's session on the real engine
// (silent output, on its test clock, which the test moves on), its lines shown by the lyrics
// window, in a copy of the installed Skins set.
// At three moments the pane must show the line being sung, in Korean; switching the skin while a
// line shows renders it again in the new skin. Pictures of the three moments and of the switch go
// to VOX_SHOTS (the build folder's lyrics-shots/); under xvfb-run they show the real windows.
#include "KaraokePlay.h"
#include "PlayerHarness.h"
#include "SkinsFixture.h"
#include "engine/vox_engine.h"
#include "lyrics/LineUnits.h"
#include "lyrics/SongFile.h"
#include "platform/CodePage.h"
#include "player/windows/PlayerDlg.h"
#include "player/windows/SkinDlg.h"

#include <QAccessible>
#include <QListWidget>

class LyricsPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void demoSongInTime() {
        CSkinsFixture folder;
        QVERIFY(folder.UseSkins(VOX_SKINS));
        const QString song = QStringLiteral(VOX_DEMO_SONG);
        const lyrics::CLyricsDocument demo =
            lyrics::ReadSongTail(QFile::encodeName(song).toStdString()).Document();
        QVERIFY(demo.lines.size() >= 3);

        qputenv("VOXLIRO_OUTPUT", "null");
        qputenv("VOXLIRO_CLOCK", "manual");
        const auto app = CPlayerHarness::Open();
        CPlayerDlg& player = *app->MainWindow();
        player.show();
        auto* lyrics = static_cast<CLyricsDlg*>(player.Window(CPlayerDlg::Lyrics));
        CPlayerSession& session = player.Session();

        QCOMPARE(session.TakeFiles({QFile::encodeName(song)}).first, 0);
        QVERIFY(session.LyricsLoaded());
        QTRY_COMPARE(session.Model().EngineState(), int(VOX_STATE_PLAYING));
        CSongClock clock(100);
        const QString shots = QStringLiteral(VOX_SHOTS);
        QDir().mkpath(shots);
        // Half a second into lines 0, 1 and 2.
        for (std::size_t k = 0; k < 3; ++k) {
            const qint64 at = demo.lines[k].start.value_or(lyrics::CTime()).Ms() + 500;
            clock.PlayTo(at);
            const QString expected = FromAnsi(demo.lines[k].text);
            QTRY_COMPARE_WITH_TIMEOUT(lyrics->Browser()->PageText(), expected, 3000);
            // A screen reader finds the same line in the pane.
            QCOMPARE(QAccessible::queryAccessibleInterface(lyrics->Browser())
                         ->text(QAccessible::Description),
                     expected);
            QVERIFY(lyrics->grab().save(shots + QStringLiteral("/line%1.png").arg(k + 1)));
        }

        // Another skin while the third line shows: the same line, in the new skin at once.
        auto* skins = static_cast<CSkinDlg*>(player.Window(CPlayerDlg::SkinList));
        player.ToggleSkinList();
        const int karaoke = skins->Paths().indexOf(folder.SkinPath("karaoke.htm"));
        QVERIFY(karaoke >= 0);
        QCOMPARE(skins->TitleList()->item(karaoke)->text(),
                 QStringLiteral("노래방")); // its <title>
        skins->TitleList()->setCurrentRow(karaoke);
        skins->ApplySelectedSkin();
        QCOMPARE(lyrics->SkinTemplate(), folder.SkinPath("karaoke.htm"));
        QVERIFY(folder.Read(lyrics->PagePath()).contains("Image/stage.png"));
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Browser()->PageText(), FromAnsi(demo.lines[2].text),
                                  3000);
        QVERIFY(lyrics->grab().save(shots + QStringLiteral("/line3-karaoke.png")));
        session.Stop();
    }

    // The demo's first line timed by syllable and played in the karaoke skin: in the middle of
    // each syllable the pane's drawn sweep stands inside that syllable, and the frames stop once
    // the line is sung.
    void syllablesSweepAtTheirMoments() {
        CSkinsFixture folder;
        QVERIFY(folder.UseSkins(VOX_SKINS));
        const QString song = folder.Folder() + "/words.mp3";
        QVERIFY(QFile::copy(QStringLiteral(VOX_DEMO_SONG), song));
        lyrics::CLyricsDocument doc =
            lyrics::ReadSongTail(QFile::encodeName(song).toStdString()).Document();
        lyrics::CSyncLine& line = doc.lines[0];
        line.unitMode = lyrics::UnitMode::Syllable;
        const qint64 first = line.start->Ms();
        const std::size_t count = lyrics::LineUnits(line.text, line.unitMode).size();
        QVERIFY(count >= 3);
        constexpr qint64 kStep = 250;
        for (std::size_t i = 0; i < count; ++i) {
            line.unitStarts.push_back(lyrics::CTime::FromMs(first + qint64(i) * kStep));
        }
        line.unitsEnd = lyrics::CTime::FromMs(first + qint64(count) * kStep);
        QVERIFY(lyrics::SaveSong(QFile::encodeName(song).toStdString(), doc));

        qputenv("VOXLIRO_OUTPUT", "null");
        qputenv("VOXLIRO_CLOCK", "manual");
        const auto app = CPlayerHarness::Open();
        CPlayerDlg& player = *app->MainWindow();
        CLyricsDlg* lyrics = PlayInSkin(player, folder.SkinPath("karaoke.htm"), song);
        QVERIFY(lyrics);
        CPlayerSession& session = player.Session();
        CSongClock clock(10);
        for (std::size_t i = 0; i < 3; ++i) {
            const qint64 start = first + qint64(i) * kStep;
            clock.PlayTo(start + kStep / 2);
            const QString miss = SweepMiss(*lyrics, session, i, start, start + kStep);
            QVERIFY2(miss.isEmpty(), qPrintable(miss));
        }
        QVERIFY(lyrics->Sweeping());
        clock.PlayTo(first + qint64(count) * kStep + 10);
        QTRY_VERIFY(!lyrics->Sweeping());
        QCOMPARE(lyrics->Browser()->DrawnSungUnits(), double(count));
        session.Stop();
    }
};

QTEST_MAIN(LyricsPlaybackTest)
#include "test_lyricsplayback.moc"
