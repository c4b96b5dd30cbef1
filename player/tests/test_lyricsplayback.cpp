// End to end: the demo song played by the real engine (silent output, real time) with its
// positions fed to the lyrics window of a real main window, in a copy of the installed Skins set.
// At three moments the pane must show the line being sung, in Korean; switching the skin while a
// line shows renders it again in the new skin. Pictures of the three moments and of the switch go
// to VOX_SHOTS (the build folder's lyrics-shots/); under xvfb-run they show the real windows.
#include "SkinsFixture.h"
#include "lyrics/SongFile.h"
#include "platform/CodePage.h"
#include "player/PlayerDlg.h"
#include "player/SkinDlg.h"

#include <QElapsedTimer>
#include <QListWidget>

namespace {

bool CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& e : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + e.fileName();
        if (e.isDir() ? !CopyFolder(e.filePath(), target) : !QFile::copy(e.filePath(), target)) {
            return false;
        }
    }
    return true;
}

} // namespace

class LyricsPlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void demoSongInTime() {
        CSkinsFixture folder;
        QVERIFY(QDir(folder.Skins()).removeRecursively());
        QVERIFY(CopyFolder(VOX_SKINS, folder.Skins()));
        const QString song = QStringLiteral(VOX_DEMO_SONG);
        const lyrics::CLyricsDocument demo =
            lyrics::ReadSongTail(QFile::encodeName(song).toStdString()).Document();
        QVERIFY(demo.lines.size() >= 3);

        CPlayerDlg player({VOX_XAUDIO_PATH}, [](const QString&, const QString&) {});
        QVERIFY(player.Create());
        player.show();
        auto* lyrics = static_cast<CLyricsDlg*>(player.Window(CPlayerDlg::Lyrics));
        CPlayerEngine* engine = player.Engine();
        // What the playback control does for a song: positions in tenths, play once open, every
        // position to the lyrics window.
        connect(engine, &CPlayerEngine::InputDuration, this,
                [engine](uint32_t seconds) { engine->SetPositionRange(seconds * 10); });
        connect(engine, &CPlayerEngine::InputState, this, [engine](int state) {
            if (state == 0) {
                engine->Play();
            }
        });
        connect(engine, &CPlayerEngine::Position, lyrics,
                [lyrics](uint32_t offset, uint32_t) { lyrics->OnPlayPosition(offset); });

        const QByteArray path = QFile::encodeName(song);
        QVERIFY(lyrics->LoadLyrics(path));
        QElapsedTimer clock;
        engine->OpenInput(&path);
        clock.start();
        const QString shots = QStringLiteral(VOX_SHOTS);
        QDir().mkpath(shots);
        // Half a second into lines 0, 1 and 2.
        for (std::size_t k = 0; k < 3; ++k) {
            const qint64 at = lyrics::StartTimeValue(demo.lines[k].start) * 100 + 500;
            QTest::qWait(int(std::max<qint64>(0, at - clock.elapsed())));
            const QString expected = FromAnsi(demo.lines[k].text);
            QTRY_COMPARE_WITH_TIMEOUT(lyrics->Browser()->PageText(), expected, 3000);
            QVERIFY(lyrics->grab().save(shots + QStringLiteral("/line%1.png").arg(k + 1)));
        }

        // Another skin while the third line shows: the same line, in the new skin at once.
        auto* skins = static_cast<CSkinDlg*>(player.Window(CPlayerDlg::SkinList));
        player.ToggleSkinList();
        const auto found = skins->TitleList()->findItems("karaoke", Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        skins->TitleList()->setCurrentItem(found.first());
        skins->ApplySelectedSkin();
        QCOMPARE(lyrics->SkinTemplate(), folder.SkinPath("karaoke.htm"));
        QVERIFY(folder.Read(lyrics->PagePath()).contains("Image/stage.png"));
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->Browser()->PageText(), FromAnsi(demo.lines[2].text),
                                  3000);
        QVERIFY(lyrics->grab().save(shots + QStringLiteral("/line3-karaoke.png")));
        engine->Stop();
    }
};

QTEST_MAIN(LyricsPlaybackTest)
#include "test_lyricsplayback.moc"
