// The player's session on the real engine (silent output, test clock), with no window made: the
// transport rules as a table of cases, the end of a track, lists whose files do not open, what
// the engine's reports become, the position thumb's drag, the volume, files taken, the editor
// and the exit's files.
#include "PlayerHarness.h"
#include "lyrics/SongFile.h"
#include "platform/CheckedFile.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

const QByteArray Fixtures = VOX_FIXTURES;
// Three real two-second songs.
const QList<std::pair<QByteArray, QByteArray>> ThreeSongs = {
    {"a", Fixtures + "/untagged.mp3"},
    {"b", Fixtures + "/id3v1.mp3"},
    {"c", Fixtures + "/id3v2.mp3"},
};

// Runs one step of a script on the session.
void Step(CPlayerHarness& h, const QString& step) {
    CPlayerSession& session = h.Session();
    if (step == "play") {
        session.PlaySelected();
    } else if (step == "pause") {
        session.Pause();
    } else if (step == "stop") {
        session.Stop();
    } else if (step == "next") {
        session.Next();
    } else if (step == "prev") {
        session.Previous();
    } else if (step == "delete") {
        session.RemoveSelected();
    } else if (step.startsWith("select:")) {
        session.Select(step.mid(7).toInt());
    } else if (step == "end") {
        h.Settle(2500); // past the end of a two-second song
        return;
    } else {
        QFAIL(qPrintable("unknown step " + step));
    }
    h.Settle();
}

} // namespace

class PlayerSessionTest : public QObject {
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
        QTest::newRow("play b, delete a: the end of b plays c")
            << "select:1,play,select:0,delete,end" << 1 << 1 << 2 << 1;
        QTest::newRow("deleting the playing entry: its end skips the one that took its place")
            << "select:1,play,delete,end" << 1 << 0 << 2 << 1;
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
        CPlayerSession& session = h.StartSession();
        QSignalSpy inputs(session.Engine(), &CPlayerEngine::InputState);
        for (const QString& step : script.split(',')) {
            Step(h, step);
        }
        QCOMPARE(int(session.Model().Mode()), mode);
        QCOMPARE(session.Model().CurrentIndex(), current);
        const auto opens =
            std::count_if(inputs.begin(), inputs.end(),
                          [](const QList<QVariant>& s) { return s[0].toInt() == 0; });
        QCOMPARE(int(opens), opened);
        QCOMPARE(session.Model().EngineState(), state);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // The end of a track goes on into the next without a stop and without opening it again:
    // the engine followed on with the entry the session offered.
    void endOfTrackFollowsOnWithoutAStop() {
        CPlayerHarness h(ThreeSongs);
        CPlayerSession& session = h.StartSession();
        QSignalSpy states(session.Engine(), &CPlayerEngine::PlayerState);
        QSignalSpy follows(session.Engine(), &CPlayerEngine::InputFollows);
        QSignalSpy tracks(&session, &CPlayerSession::TrackChanged);
        Step(h, "play");
        Step(h, "end");
        QCOMPARE(follows.size(), 1);
        QCOMPARE(session.Model().CurrentIndex(), 1);
        QCOMPARE(tracks.size(), 2);
        QList<int> seen;
        for (const QList<QVariant>& s : states) {
            seen.push_back(s[0].toInt());
        }
        QCOMPARE(seen, (QList<int>{VOX_STATE_PLAYING, VOX_STATE_EOF, VOX_STATE_PLAYING}));
    }

    // A list of files that all fail to open is tried once round, then playback stops with the
    // idle page; a file that opens among them plays.
    void listsOfFilesThatDoNotOpen() {
        for (bool oneGood : {false, true}) {
            CPlayerHarness h({{"x", "/nonexistent/x.mp3"},
                              {"y", oneGood ? Fixtures + "/untagged.mp3" : "/nonexistent/y.mp3"},
                              {"z", ""}});
            CPlayerSession& session = h.StartSession();
            QSignalSpy inputs(session.Engine(), &CPlayerEngine::InputState);
            QSignalSpy idle(&session, &CPlayerSession::LyricsIdle);
            session.PlaySelected();
            h.Settle();
            if (oneGood) {
                QCOMPARE(session.Model().CurrentIndex(), 1);
                QCOMPARE(int(session.Model().Mode()), 1);
                QCOMPARE(session.Model().EngineState(), 1);
            } else {
                QCOMPARE(int(session.Model().Mode()), 0);
                QCOMPARE(inputs.size(), 3); // one failed open per entry, and no more
                QCOMPARE(session.Model().CurrentIndex(), 2);
                QCOMPARE(idle.size(), 4); // each song without lyrics, then the stop
                // Play starts a new round.
                session.PlaySelected();
                h.Settle();
                QCOMPARE(inputs.size(), 6);
            }
        }
    }

    // What the engine's reports become while a track plays, and the position thumb's drag.
    void reportsAndDrag() {
        CPlayerHarness h(ThreeSongs);
        CPlayerSession& session = h.StartSession();
        QSignalSpy info(&session, &CPlayerSession::StreamInfoChanged);
        QSignalSpy open(&session, &CPlayerSession::InputOpenChanged);
        session.PlaySelected();
        h.Settle(1000);
        QCOMPARE(info.last().at(0).toString(), QStringLiteral("[음질] 64kbps. 44100Hz. Mono"));
        QCOMPARE(session.TimeText(), QStringLiteral("00:01"));
        QCOMPARE(session.Duration(), 20);
        QCOMPARE(session.Position(), 10);
        QVERIFY(open.last().at(0).toBool());

        // Holding the thumb tells where it would go; positions go on meanwhile; the release seeks.
        QSignalSpy shown(&session, &CPlayerSession::DragShown);
        QSignalSpy seeked(&session, &CPlayerSession::Seeked);
        session.HoldPosition(15);
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("00:01  [ 75% ]"));
        QVERIFY(session.IsDragging());
        QVERIFY(session.Model().SeekUsed());
        h.Settle(200);
        QVERIFY(seeked.isEmpty());
        session.ReleasePosition(15);
        h.Settle();
        QVERIFY(!session.IsDragging());
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(session.Position(), 15);

        // A seek from outside is kept within the track.
        session.SeekTo(500);
        QCOMPARE(seeked.last().at(0).toLongLong(), 20);

        // Stop: the time and the position go back, and the input closes.
        session.Stop();
        h.Settle();
        QCOMPARE(session.TimeText(), QStringLiteral("00:00"));
        QCOMPARE(session.Position(), 0);
        QVERIFY(!open.last().at(0).toBool());
    }

    // Before the length is known the share reads 0 %, and a release seeks nowhere.
    void dragBeforeTheLengthIsKnown() {
        CPlayerHarness h(ThreeSongs);
        CPlayerSession& session = h.StartSession();
        QSignalSpy shown(&session, &CPlayerSession::DragShown);
        QSignalSpy seeked(&session, &CPlayerSession::Seeked);
        session.HoldPosition(15);
        QCOMPARE(shown.last().at(0).toString(), QStringLiteral("00:01  [  0% ]"));
        session.ReleasePosition(15);
        QVERIFY(seeked.isEmpty());
        QVERIFY(!session.IsDragging());
    }

    // The master level goes to the engine, which reports it back.
    void volumeGoesToTheEngine() {
        CPlayerHarness h;
        CPlayerSession& session = h.StartSession();
        QSignalSpy levels(session.Engine(), &CPlayerEngine::MasterLevel);
        session.SetVolume(37);
        session.Engine()->RequestOutputVolume();
        h.Settle();
        QVERIFY(!levels.isEmpty());
        QCOMPARE(levels.last().at(0).toInt(), 37);
        QCOMPARE(session.Volume(), 37);
        session.SetVolume(250);
        QCOMPARE(session.Volume(), 100);
    }

    // Files taken (a drop, the open dialog, the command line): of five, the first two not MPEG
    // audio, three join the list and the first of them plays.
    void takenFilesJoinAndStart() {
        CPlayerHarness h;
        CPlayerSession& session = h.StartSession();
        QList<QByteArray> paths;
        for (const char* name : {"1.wav", "2.wav", "3.mp3", "4.mp3", "5.MP3"}) {
            QFile::copy(QString(Fixtures + "/untagged.mp3"), h.PathOf(name));
            paths << QFile::encodeName(h.PathOf(name));
        }
        const CPlayerSession::Added added = session.TakeFiles(paths);
        h.Settle();
        QCOMPARE(added.first, 0);
        QVERIFY(added.tooLong.isEmpty());
        QCOMPARE(session.Model().EntryCount(), 3);
        QCOMPARE(session.Model().DisplayNameOf(0), QStringLiteral("3.mp3"));
        QCOMPARE(session.Model().CurrentIndex(), 0);
        QCOMPARE(int(session.Model().Mode()), 1);
        QCOMPARE(session.Model().EngineState(), 1);
    }

    // The editor stops playback and starts on the current track in the player's folder; with
    // nothing selected it does nothing.
    void editor() {
        CPlayerHarness h(ThreeSongs);
        h.WriteFile("VOXLIRO_EDITOR",
                    "#!/bin/sh\npwd > started.txt\nprintf '%s\\n' \"$@\" >> started.txt\n");
        QFile::setPermissions(h.PathOf("VOXLIRO_EDITOR"), QFile::ReadOwner | QFile::ExeOwner);
        CPlayerSession& session = h.StartSession();
        session.PlaySelected();
        h.Settle();
        QVERIFY(session.StartEditor());
        h.Settle();
        QCOMPARE(int(session.Model().Mode()), 0);
        QTRY_COMPARE(h.ReadFile("started.txt"),
                     QFile::encodeName(h.Folder()) + "\n" + Fixtures + "/untagged.mp3\n");

        CPlayerHarness empty;
        QVERIFY(!empty.StartSession().StartEditor());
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
        CPlayerSession& session = h.StartSession();
        session.PlaySelected();
        h.Settle();
        QCOMPARE(session.Model().EngineState(), 1);
        const lyrics::CLyricsDocument expected =
            lyrics::ReadSongTail(VOX_FIXTURES "/legacy.mp3").Document();
        QVERIFY(session.LyricsLoaded());
        QCOMPARE(session.Model().Lyrics().lines.size(), expected.lines.size());
        QCOMPARE(session.CurrentLineText(), expected.lines[0].text);

        QVERIFY(session.StartEditor());
        QTRY_COMPARE(h.ReadFile("started.txt"), song + "\n");
    }

    // The exit writes the playlist, with what was added meanwhile.
    void exitSavesThePlaylist() {
        CPlayerHarness h(ThreeSongs);
        CPlayerSession& session = h.StartSession();
        session.AddTrack("d", "/m/d.mp3");
        session.PlaySelected();
        h.Settle();
        session.SaveFiles();
        session.Shutdown();
        QVERIFY(!session.Engine());
        QByteArray expected;
        for (const auto& [name, path] : ThreeSongs) {
            expected += "<name>" + name + "</name>\r\n<path>" + path + "</path>\r\n";
        }
        expected += "<name>d</name>\r\n<path>/m/d.mp3</path>\r\n";
        QCOMPARE(h.ReadFile("pl.dat"), expected);
    }

    // The line being sung follows the positions; at 10 tenths of lead a line shows one second
    // after its stamp.
    void linesFollowPositions() {
        for (const int lead : {0, 10}) {
            CSettingsStore(CPlayerSession::SettingsKey, CPlayerSession::SettingsApplication)
                .SetValue(QStringLiteral("Lyrics"), QStringLiteral("LeadTenths"), lead);
            CPlayerSession session;
            QFile::remove(
                CSettingsStore(CPlayerSession::SettingsKey, CPlayerSession::SettingsApplication)
                    .FilePath());
            QSignalSpy lines(&session, &CPlayerSession::LineChanged);
            QVERIFY(session.LoadLyrics(QByteArray(VOX_FIXTURES "/legacy.mp3"))); // 10, 25, 41
            QCOMPARE(lines.size(), 1); // the first line at once
            session.TakePosition(24 + lead);
            QCOMPARE(session.CurrentLine(), std::size_t(0));
            QCOMPARE(session.LineStatus(), QStringLiteral("SET"));
            session.TakePosition(25 + lead);
            QCOMPARE(session.CurrentLine(), std::size_t(1));
            QVERIFY(session.LineStatus().startsWith(QStringLiteral("NEXT>")));
            QCOMPARE(lines.size(), 2);
            QCOMPARE(lines.last().at(0).value<std::size_t>(), std::size_t(1));
            session.TakePosition(26 + lead); // the same line: nothing new to show
            QCOMPARE(lines.size(), 2);
        }
    }

    // A song's lyrics offset moves every line change by exactly that amount; it is kept for the
    // song in the user's own file (the song is never written) and holds in the next run.
    void lyricsOffsetPerSong_data() {
        QTest::addColumn<int>("steps"); // of 100 ms, later when positive
        QTest::newRow("0.3 s later") << 3;
        QTest::newRow("0.5 s earlier") << -5;
    }
    void lyricsOffsetPerSong() {
        QFETCH(int, steps);
        QTemporaryDir dir;
        const QByteArray song = VOX_FIXTURES "/legacy.mp3"; // lines at 10, 25, 41
        QFile file(QString::fromUtf8(song));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        {
            CPlayerSession session{CPlayerFiles(dir.path())};
            QVERIFY(session.LoadLyrics(song));
            QSignalSpy offsets(&session, &CPlayerSession::LyricsOffsetChanged);
            for (int i = 0; i < std::abs(steps); ++i) {
                session.MoveLyrics(steps > 0 ? 100 : -100);
            }
            QCOMPARE(session.LyricsOffsetMs(), steps * 100);
            QCOMPARE(offsets.size(), std::abs(steps));
            for (const auto& [start, line] : {std::pair{25, 1}, std::pair{41, 2}}) {
                session.TakePosition(start + steps - 1);
                QCOMPARE(session.CurrentLine(), std::size_t(line - 1));
                session.TakePosition(start + steps);
                QCOMPARE(session.CurrentLine(), std::size_t(line));
            }
        }
        CPlayerSession next{CPlayerFiles(dir.path())};
        QVERIFY(next.LoadLyrics(song));
        QCOMPARE(next.LyricsOffsetMs(), steps * 100);
        QVERIFY(QFile::exists(dir.filePath("lyrics-offsets.dat")));
        next.ResetLyricsOffset();
        QCOMPARE(next.LyricsOffsetMs(), 0);
        CPlayerSession after{CPlayerFiles(dir.path())};
        QVERIFY(after.LoadLyrics(song));
        QCOMPARE(after.LyricsOffsetMs(), 0);
        QVERIFY(file.seek(0));
        QCOMPARE(file.readAll(), bytes);
    }

    // The offsets file keeps any path's bytes; lines that are no offset of a song are passed over.
    void lyricsOffsetsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("offsets");
        const QByteArray odd("/music/a b\n%41\xff.mp3");
        QVERIFY(CLyricsOffsets(path).Set(odd, -1200));
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("garbage\n0 /zero.mp3\n999999999 /far.mp3\n700 \n");
        file.close();
        CLyricsOffsets read(path);
        QCOMPARE(read.OffsetMs(odd), -1200);
        QCOMPARE(read.OffsetMs("/music/a b"), 0);
        QCOMPARE(read.OffsetMs("/far.mp3"), 0);
        QVERIFY(read.Set("/other.mp3", 100));
        QCOMPARE(CLyricsOffsets(path).OffsetMs(odd), -1200);
        QCOMPARE(CLyricsOffsets(path).OffsetMs("/other.mp3"), 100);
    }

    // Songs whose lines live elsewhere: a .lrc beside a song without a block (any case of its
    // extension) is followed like a block; an ID3v2 title marked Latin-1 but holding CP949 becomes
    // the header's title in the suite's code page.
    void linesAndTitlesFromElsewhere() {
        QTemporaryDir dir;
        const QString song = dir.filePath(QStringLiteral("노래.mp3"));
        QVERIFY(QFile::copy(Fixtures + "/untagged.mp3", song));
        const QByteArray lrc =
            "[ti:x]\n[00:01.00][00:04.00]\xea\xb0\x80\xeb\x82\x98\n[00:02.50]two\n";
        QVERIFY(WriteFileReplacing(QFile::encodeName(dir.filePath(QStringLiteral("노래.LRC"))), lrc)
                    .Ok());
        CPlayerSession session;
        QVERIFY(session.LoadLyrics(QFile::encodeName(song)));
        const auto& lines = session.Model().Lyrics().lines;
        QCOMPARE(lines.size(), std::size_t(3));
        QCOMPARE(lines[0].start, lyrics::CTime::FromMs(1000));
        QCOMPARE(lines[0].text, std::string("\xb0\xa1\xb3\xaa")); // 가나 in CP949
        session.TakePosition(26);
        QCOMPARE(session.CurrentLine(), std::size_t(1));
        QCOMPARE(session.CurrentLineText(), std::string("two"));
        session.TakePosition(41);
        QCOMPARE(session.CurrentLine(), std::size_t(2));

        // A title frame marked Latin-1 whose bytes are CP949 ("봄").
        const QString tagged = dir.filePath(QStringLiteral("tagged.mp3"));
        QByteArray frame = QByteArray("\x00", 1) + "\xba\xbd";
        QByteArray tag =
            "TIT2" + QByteArray(3, '\0') + char(frame.size()) + QByteArray(2, '\0') + frame;
        QByteArray header =
            QByteArray("ID3\x03\x00\x00", 6) + QByteArray(3, '\0') + char(tag.size());
        QFile audio(Fixtures + "/untagged.mp3");
        QVERIFY(audio.open(QIODevice::ReadOnly));
        QVERIFY(WriteFileReplacing(QFile::encodeName(tagged), header + tag + audio.readAll()).Ok());
        QVERIFY(!session.LoadLyrics(QFile::encodeName(tagged)));
        QCOMPARE(session.Model().Lyrics().header.title, std::string("\xba\xbd"));
    }

    // Files of other kinds are skipped; each one taken is named by its file name, and the first
    // taken is selected. No engine is needed for the list.
    void addsMpegAudioFiles() {
        QTemporaryDir folder;
        CPlayerSession session{CPlayerFiles(folder.path())};
        session.AddTrack("0", "/m/0.mp3");
        QSignalSpy selections(&session, &CPlayerSession::SelectionChanged);
        const int first = session
                              .AddFiles({"/x/a.wav", "/x/B.MP3", "/x/c.txt", "/x/d.mp2", "/x/e.mp1",
                                         "/x/f.mpg", "/x/g.mp4"})
                              .first;
        QCOMPARE(first, 1);
        QCOMPARE(session.Model().SelectedIndex(), 1);
        QCOMPARE(selections.size(), 1);
        QCOMPARE(session.Model().EntryCount(), 5);
        QCOMPARE(session.Model().DisplayNameOf(1), QStringLiteral("B.MP3"));
        QCOMPARE(session.Model().PathOf(4), QByteArray("/x/f.mpg"));
        QCOMPARE(session.AddFiles({"/x/a.wav"}).first, -1);
        QCOMPARE(session.Model().SelectedIndex(), 1);
        // A path pl.dat could not keep is refused, and named in the refusal.
        const QByteArray tooLong = "/x/" + QByteArray(5000, 'a') + ".mp3";
        const CPlayerSession::Added refused = session.AddFiles({tooLong});
        QCOMPARE(refused.first, -1);
        QCOMPARE(refused.tooLong, QList<QByteArray>{tooLong});
        QVERIFY(CPlayerSession::RefusalText(refused.tooLong)
                    .endsWith(QStringLiteral("… (%1바이트)").arg(tooLong.size())));
    }

    // At exit the list goes to pl.dat; one emptied by a bad line is first kept as pl.dat.bak.
    void savesAndKeepsAListItCouldNotRead() {
        QTemporaryDir folder;
        const QByteArray bad = "<name>a</name>\r\n<path>/a.mp3</path>\r\nbroken\r\n";
        QFile file(folder.filePath("pl.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bad);
        file.close();
        CPlayerSession session{CPlayerFiles(folder.path())};
        session.LoadFiles();
        QCOMPARE(session.Model().EntryCount(), 0);
        session.AddTrack("n", "/n.mp3");
        QVERIFY(session.SavePlaylist().Ok());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n"));
        QFile kept(folder.filePath("pl.dat.bak"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bad);
    }

    // What was read is written back byte for byte, CP949 names too. Beside an installation the
    // user may not write, the list is read from it until the user's own list is written, in
    // their data folder.
    void writesBackWhatItReadWhereTheUserMayWrite() {
        QTemporaryDir folder, user;
        const QByteArray list =
            "<name>\xb3\xeb\xb7\xa1</name>\r\n<path>/m/\xb3\xeb\xb7\xa1.mp3</path>\r\n";
        const auto read = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
        };
        {
            QFile file(folder.filePath("pl.dat"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(list);
        }
        const QString own = user.filePath("voxliro/pl.dat");
        const CPlayerFiles files(folder.path(), user.filePath("voxliro"), false);
        for (int run = 0; run < 2; ++run) {
            CPlayerSession session(files);
            session.LoadFiles();
            QCOMPARE(session.Model().EntryCount(), run + 1);
            QCOMPARE(session.Model().PathOf(0), QByteArray("/m/\xb3\xeb\xb7\xa1.mp3"));
            QCOMPARE(session.PlaylistReadPath(), run == 0 ? folder.filePath("pl.dat") : own);
            session.AddTrack("n", "/n.mp3");
            QVERIFY(session.SavePlaylist().Ok());
        }
        QCOMPARE(read(own),
                 list + QByteArray("<name>n</name>\r\n<path>/n.mp3</path>\r\n").repeated(2));
        QCOMPARE(read(folder.filePath("pl.dat")), list);
    }

    // Where the Skins folder and the files are, by what the working folder and an installation
    // hold: a working folder with Skins is the player's own, whatever an installation has.
    void findsThePlayersFolder_data() {
        QTest::addColumn<bool>("workingSkins");
        QTest::addColumn<bool>("installedSkins");
        QTest::addColumn<bool>("own");
        QTest::newRow("the installer's layout") << true << true << true;
        QTest::newRow("started from the menu") << false << true << false;
        QTest::newRow("no installation") << false << false << true;
    }
    void findsThePlayersFolder() {
        QFETCH(bool, workingSkins);
        QFETCH(bool, installedSkins);
        QFETCH(bool, own);
        QTemporaryDir working, installed, user;
        if (workingSkins)
            QVERIFY(QDir(working.path()).mkdir("Skins"));
        if (installedSkins)
            QVERIFY(QDir(installed.path()).mkdir("Skins"));
        const QString userFolder = user.filePath("voxliro-player");
        const CPlayerFiles files = CPlayerFiles::For(working.path(), installed.path(), userFolder);
        const QString player = own ? working.path() : installed.path();
        QCOMPARE(files.OwnSkinsFolder(), own);
        QCOMPARE(files.SkinsFolder(), player + "/Skins");
        QCOMPARE(files.ReadPath("pl.dat"), player + "/pl.dat");
        QCOMPARE(files.WritePath("pl.dat"), (own ? player : userFolder) + "/pl.dat");
        if (!own) {
            // Seeded from the installation's list until the user's own is written.
            QFile mine(userFolder + "/pl.dat");
            QVERIFY(mine.open(QIODevice::WriteOnly));
            QCOMPARE(files.ReadPath("pl.dat"), userFolder + "/pl.dat");
        }
    }
};

QTEST_MAIN(PlayerSessionTest)
#include "test_playersession.moc"
