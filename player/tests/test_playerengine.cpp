// The engine binding: refusing libraries it cannot use, with the message the user sees, and
// driving the real engine on its silent output: commands with their arguments, notifications on
// the user-interface thread in the order they were made.
#include "playback/EngineSession.h"
#include "player/PlayerApp.h"
#include "player/session/PlayerEngine.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// What the engine's report callback was last told, and how often. A later report overwrites the
// title and text, so the count is what shows whether more than one was made.
struct Reported {
    QString title;
    QString text;
    int count = 0;
};

// The returned callback keeps the bare pointer, so the Reported must outlive whatever may still
// call it. The tests declare it before the engine, which is therefore destroyed first.
CPlayerEngine::Report Collect(Reported* into) {
    return [into](const QString& title, const QString& text) {
        into->title = title;
        into->text = text;
        ++into->count;
    };
}

} // namespace

// QtTest runs the private slots in the order declared, and calls a test once for each row of the
// slot with the same name plus _data. Each test makes its own engine or session, so none relies on
// one left by another.
class PlayerEngineTest : public QObject {
    Q_OBJECT
private slots:
    void refusesWhatItCannotUse_data() {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("message");
        // A missing library is named by its file name alone, while the next row expects the full
        // path of a file that exists but does not load.
        QTest::newRow("missing") << QStringList{"/nonexistent/libxaudio.so"}
                                 << "Xaudio DLL not found: libxaudio.so";
        QTest::newRow("not a library")
            << QStringList{QStringLiteral(VOX_FIXTURES "/untagged.mp3")}
            << "Xaudio DLL cannot be loaded: " VOX_FIXTURES "/untagged.mp3";
        QTest::newRow("other version")
            << QStringList{VOX_FAKE_VERSION_PATH} << "Xaudio DLL API version mismatch";
        // The path macro is joined to the text by literal concatenation, so it has to expand to a
        // string literal.
        QTest::newRow("function missing")
            << QStringList{VOX_FAKE_PARTIAL_PATH}
            << "Xaudio DLL function missing: vox_player_new in " VOX_FAKE_PARTIAL_PATH;
    }
    void refusesWhatItCannotUse() {
        QFETCH(QStringList, candidates);
        QFETCH(QString, message);
        Reported reported;
        QVERIFY(!CPlayerEngine::Create(candidates, Collect(&reported)));
        QCOMPARE(reported.count, 1);
        QCOMPARE(reported.title, QStringLiteral("Xaudio Error"));
        QCOMPARE(reported.text, message);
    }

    // The system folder comes first; a folder without the library is passed over.
    void takesTheFirstCandidateThatLoads() {
        Reported reported;
        // The missing first candidate must leave no report, since a later one loads.
        auto engine = CPlayerEngine::Create({"/nonexistent/libxaudio.so", VOX_XAUDIO_PATH},
                                            Collect(&reported));
        QVERIFY(engine);
        QCOMPARE(reported.count, 0);
        QCOMPARE(engine->LibraryPath(), QStringLiteral(VOX_XAUDIO_PATH));
        const QStringList defaults = CPlayerApp::EngineCandidates();
        QCOMPARE(defaults.size(), 3);
        QVERIFY(defaults[0].endsWith("/.local/lib/libxaudio.so") ||
                defaults[0] == "/usr/local/lib/libxaudio.so");
        QCOMPARE(defaults[1], QCoreApplication::applicationDirPath() + "/libxaudio.so");
        // cleanPath resolves the ".." in the text: a program in /usr/bin gives
        // /usr/lib/voxliro/libxaudio.so.
        QCOMPARE(defaults[2], QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..") +
                                  "/lib/voxliro/libxaudio.so");
    }

    void drivesTheRealEngine() {
        // Both variables are set before the engine is created, and they stay set for the tests
        // that run after this one.
        qputenv("VOXLIRO_OUTPUT", "null");
        qputenv("VOXLIRO_CLOCK", "unthrottled");
        Reported reported;
        auto engine = CPlayerEngine::Create({VOX_XAUDIO_PATH}, Collect(&reported));
        QVERIFY(engine);
        QVERIFY(engine->Session().HasPlayer());

        std::vector<VoxNotification> seen;
        bool offThread = false;
        connect(&engine->Session(), &CEngineSession::Notified, this, [&](const VoxNotification& n) {
            offThread |= QThread::currentThread() != thread();
            seen.push_back(n);
        });
        QSignalSpy ready(engine.get(), &CPlayerEngine::Ready);
        QSignalSpy duration(engine.get(), &CPlayerEngine::InputDuration);
        QSignalSpy states(engine.get(), &CPlayerEngine::PlayerState);
        QSignalSpy inputs(engine.get(), &CPlayerEngine::InputState);
        QSignalSpy levels(engine.get(), &CPlayerEngine::MasterLevel);
        QSignalSpy info(engine.get(), &CPlayerEngine::StreamInfo);
        // wait() counts only a signal that arrives while it runs, so nothing between Create and
        // here may run the event loop.
        QVERIFY(ready.wait());

        const QByteArray song = VOX_FIXTURES "/untagged.mp3";
        engine->OpenInput(&song);
        // The three reports are awaited together, so the test does not depend on which comes
        // first.
        QTRY_VERIFY(!inputs.isEmpty() && !duration.isEmpty() && !info.isEmpty());
        QCOMPARE(inputs.first().first().toInt(), 0);
        const uint32_t seconds = duration.first().first().toUInt();
        QCOMPARE(seconds, 2u);
        QCOMPARE(info.first().at(0).toUInt(), 44100u);
        QCOMPARE(info.first().at(1).toInt(), 64);
        QCOMPARE(info.first().at(2).toInt(), 1);

        // Ten steps a second: the two-second song gets a range of 20, against which the offsets
        // below are checked.
        engine->SetPositionRange(seconds * 10);
        engine->SetOutputVolume(VOX_LEVEL_UNCHANGED, VOX_LEVEL_UNCHANGED, 40);
        QTRY_VERIFY(!levels.isEmpty());
        QCOMPARE(levels.last().first().toInt(), 40);

        // Drops what opening the song reported, so the loop below sees only notifications from
        // playback.
        seen.clear();
        engine->Play();
        QTRY_VERIFY(!states.isEmpty() && states.last().first().toInt() == VOX_STATE_EOF);
        QVERIFY(!offThread);
        // Positions climb to the end of the range of command 45, and the end of the stream comes
        // after the last of them: the order the engine made them in.
        uint32_t last = 0;
        bool reachedEnd = false;
        for (const VoxNotification& n : seen) {
            if (n.code == VOX_NOTIFY_POSITION) {
                QCOMPARE(n.data.position.range, seconds * 10);
                QVERIFY(n.data.position.offset >= last);
                last = n.data.position.offset;
                QVERIFY(!reachedEnd);
            } else if (n.code == VOX_NOTIFY_PLAYER_STATE && n.data.state == VOX_STATE_EOF) {
                reachedEnd = true;
            }
        }
        // Also fails when no position came at all, because last would still be 0.
        QCOMPARE(last, seconds * 10);

        // A seek lands where it was sent within its own range.
        QSignalSpy positions(engine.get(), &CPlayerEngine::Position);
        // One half of the range of 20 is offset 10. The spy is made after playback ended, so it
        // holds none of the earlier positions.
        engine->Seek(1, 2);
        QTRY_VERIFY(!positions.isEmpty());
        QCOMPARE(positions.last().at(0).toUInt(), 10u);
        engine->CloseInput();
        QTRY_COMPARE(inputs.last().first().toInt(), 1);
    }

    // Without a player instance (the engine could not make one) commands are dropped quietly.
    void worksWithoutAPlayerInstance() {
        Reported reported;
        CEngineLibrary library;
        QString error;
        QVERIFY(library.Load({VOX_XAUDIO_PATH}, &error));
        // Replaced after loading and before the session is built, so that the session finds no
        // player. The lambda captures nothing, which lets it convert to a plain function pointer.
        library.playerNew = [](VoxPlayer** player, VoxNotifyFunction, void*) {
            *player = nullptr;
            return VOX_ERROR_NO_MEMORY;
        };
        CEngineSession session(library);
        QVERIFY(!session.HasPlayer());
        // Nothing is compared after these calls: the test passes if both return without a crash.
        session.Send(VOX_CMD_PLAY);
        session.SendSeek(1, 2);
    }
};

// Supplies main() with the application object that applicationDirPath() and the event loop need.
// The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PlayerEngineTest)
#include "test_playerengine.moc"
