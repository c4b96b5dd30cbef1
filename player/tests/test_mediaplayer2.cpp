// The desktop's media controls over a private session bus: commands sent over D-Bus change what
// plays, and the metadata names the playing title and the lyric line being sung.
#include "PlayerHarness.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/SongFile.h"
#include "platform/CheckedFile.h"
#include "platform/CodePage.h"
#include "player/mpris/MediaPlayer2.h"
#include "player/session/PlayerSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QProcess>
#include <QScopeGuard>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class MediaPlayer2Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A bus of this test's own, never the desktop's: it must exist before Qt first asks for
        // the session bus.
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(5000)) {
            QSKIP("dbus-daemon is not available");
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }
    void cleanupTestCase() {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void controlsThePlayer() {
        // The second song's file name is CP949 "노래.mp3", not UTF-8.
        CPlayerHarness h;
        QFile legacy(QStringLiteral(VOX_FIXTURES "/legacy.mp3"));
        QVERIFY(legacy.open(QIODevice::ReadOnly));
        const QByteArray folder = QFile::encodeName(h.Folder());
        const QByteArray song = folder + "/\xB3\xEB\xB7\xA1.mp3";
        QVERIFY(WriteFileReplacing(song, legacy.readAll()).Ok());
        // QTemporaryDir removes files by their text, which names no file here.
        const auto removeSong = qScopeGuard([&song] { ::unlink(song.constData()); });
        // The third has only an ID3v2 tag, with names CP949 cannot hold.
        QFile untagged(QStringLiteral(VOX_FIXTURES "/untagged.mp3"));
        QVERIFY(untagged.open(QIODevice::ReadOnly));
        lyrics::CLyricsDocument names;
        names.exact.artist = "Björk";
        names.exact.title = "Café";
        const QByteArray named = folder + "/named.mp3";
        QVERIFY(WriteFileReplacing(
                    named, QByteArray::fromStdString(lyrics::RenderId3v2("", names).value()) +
                               untagged.readAll())
                    .Ok());
        h.WriteFile("pl.dat", "<name>first song.mp3</name>\r\n<path>" VOX_FIXTURES
                              "/untagged.mp3</path>\r\n<name>second song.mp3</name>\r\n<path>" +
                                  song + "</path>\r\n<name>third song.mp3</name>\r\n<path>" +
                                  named + "</path>\r\n");
        CPlayerDlg& player = h.Start();
        // A client of its own, as a panel would be.
        QDBusConnection client = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("client"));
        // Every call is asynchronous: the player answers on this thread, while its loop runs.
        const auto send = [&](const QDBusMessage& message) {
            QDBusPendingCall pending = client.asyncCall(message);
            while (!pending.isFinished()) {
                h.Settle();
            }
            h.Settle();
            return pending;
        };
        const auto call = [&](const char* method) {
            QVERIFY2(!send(QDBusMessage::createMethodCall(
                               CMediaPlayer2::ServiceName, "/org/mpris/MediaPlayer2",
                               "org.mpris.MediaPlayer2.Player", QString::fromLatin1(method)))
                          .isError(),
                     method);
        };
        const auto read = [&](const char* name,
                              const char* interface = "org.mpris.MediaPlayer2.Player") {
            QDBusMessage get = QDBusMessage::createMethodCall(
                CMediaPlayer2::ServiceName, "/org/mpris/MediaPlayer2",
                "org.freedesktop.DBus.Properties", "Get");
            get << QString::fromLatin1(interface) << QString::fromLatin1(name);
            return QDBusReply<QDBusVariant>(send(get)).value().variant();
        };
        QCOMPARE(read("Identity", "org.mpris.MediaPlayer2").toString(),
                 QStringLiteral("VOXLIRO PLAYER"));
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Stopped"));

        call("PlayPause");
        QCOMPARE(player.Session().Model().CurrentIndex(), 0);
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVariantMap metadata;
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("first song.mp3"));
        QCOMPARE(metadata.value("mpris:length").toLongLong(), 2000000);

        // A song with lyrics is named by them, and the line being sung comes as text.
        call("Next");
        QCOMPARE(player.Session().Model().CurrentIndex(), 1);
        // Nothing is sung before the first line starts at 1.0 s.
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:asText").toString(), QString());
        h.Settle(1100);
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("시험 노래"));
        QCOMPARE(metadata.value("xesam:artist").toStringList(), QStringList{"김가수"});
        QCOMPARE(metadata.value("xesam:asText").toString(), QStringLiteral("하나 둘 셋"));
        QCOMPARE(metadata.value("xesam:url").toString(),
                 QString::fromLatin1("file://" + folder + "/%B3%EB%B7%A1.mp3"));
        // A seek back before the first line: no line, not the one sung before the seek.
        player.Session().SeekTo(5);
        h.Settle();
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:asText").toString(), QString());
        h.Settle(600);
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:asText").toString(), QStringLiteral("하나 둘 셋"));

        // Names CP949 cannot hold are shown as the ID3v2 tag has them, not as "Bj?rk".
        call("Next");
        QCOMPARE(player.Session().Model().CurrentIndex(), 2);
        h.Settle();
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("Café"));
        QCOMPARE(metadata.value("xesam:artist").toStringList(), QStringList{"Björk"});

        call("PlayPause");
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Paused"));
        call("PlayPause");
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Playing"));
        call("Stop");
        QCOMPARE(int(player.Session().Model().Mode()), 0);
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    }

    // A lyric line is HTML from the song file: its text for the bus comes without opening what
    // it names (a FIFO there would hang the player for good) and without laying out its nesting.
    void lyricLineTextLoadsNothing() {
        QTemporaryDir dir;
        const QByteArray pipe = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
        QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
        const QString song = dir.filePath(QStringLiteral("song.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(VOX_FIXTURES "/untagged.mp3"), song));
        std::string line = "<link rel=stylesheet href=\"" + pipe.toStdString() +
                           "\"><style>@import \"" + pipe.toStdString() + "\";</style>";
        for (int i = 0; i < 50000; ++i) {
            line += "<b>";
        }
        line += *ToAnsi(QStringLiteral("가사 &amp; 곡"));
        lyrics::CLyricsDocument document;
        document.lines = {{lyrics::CTime(), line}};
        QVERIFY(lyrics::SaveSong(QFile::encodeName(song).toStdString(), document));

        CPlayerHarness h({{"song.mp3", QFile::encodeName(song)}});
        CPlayerDlg& player = h.Start();
        // Whoever opens the FIFO to read is let go at once, and told on.
        std::atomic<bool> stop{false}, opened{false};
        std::thread writer([&] {
            while (!stop) {
                const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
                ::usleep(1000);
            }
        });
        player.Session().PlaySelected();
        h.Settle();
        const auto* published = player.Session().findChild<CMediaPlayer2*>();
        const QString text =
            published ? published->Metadata().value("xesam:asText").toString() : QString();
        stop = true;
        writer.join();
        QVERIFY(published);
        QVERIFY(!opened);
        QCOMPARE(text, QStringLiteral("가사 & 곡"));
    }

    // What the interface's rules refuse does nothing: a position past the track's end (which
    // would start the next track), a file of another host, a path pl.dat could not keep.
    void refusesWhatItMustNotDo() {
        const QByteArray fixtures = VOX_FIXTURES;
        CPlayerHarness h({{"first song.mp3", fixtures + "/untagged.mp3"},
                          {"second song.mp3", fixtures + "/legacy.mp3"}});
        CPlayerDlg& player = h.Start();
        QDBusConnection client = QDBusConnection::connectToBus(
            QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("refusing"));
        const auto call = [&](const char* method, const QVariantList& arguments = {}) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                CMediaPlayer2::ServiceName, "/org/mpris/MediaPlayer2",
                "org.mpris.MediaPlayer2.Player", QString::fromLatin1(method));
            message.setArguments(arguments);
            QDBusPendingCall pending = client.asyncCall(message);
            while (!pending.isFinished()) {
                h.Settle();
            }
            h.Settle();
            return pending.reply();
        };
        call("Play");
        QCOMPARE(player.Session().Duration(), 20);
        const QDBusObjectPath track = player.Session().findChild<CMediaPlayer2*>()->TrackId();
        call("SetPosition", {QVariant::fromValue(track), qlonglong(2000001)});
        h.Settle(100);
        QCOMPARE(player.Session().Model().CurrentIndex(), 0);
        QCOMPARE(int(player.Session().Model().Mode()), int(CPlayerModel::Playing));

        const QString remote = "file://remote.example" + fixtures + "/legacy.mp3";
        QCOMPARE(call("OpenUri", {remote}).type(), QDBusMessage::ErrorMessage);
        const QString tooLong = "file:///" + QString(4100, 'p') + ".mp3";
        QCOMPARE(call("OpenUri", {tooLong}).type(), QDBusMessage::ErrorMessage);
        QCOMPARE(player.Session().Model().EntryCount(), 2);
        QCOMPARE(player.Session().Model().CurrentIndex(), 0);

        // This machine's own files open, named with its name or without one.
        const QDBusMessage local =
            call("OpenUri", {QString("file://localhost" + fixtures + "/legacy.mp3")});
        QVERIFY2(local.type() == QDBusMessage::ReplyMessage, qPrintable(local.errorMessage()));
        QCOMPARE(player.Session().Model().EntryCount(), 3);
        QCOMPARE(player.Session().Model().CurrentIndex(), 2);
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(MediaPlayer2Test)
#include "test_mediaplayer2.moc"
