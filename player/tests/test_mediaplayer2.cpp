// The desktop's media controls over a private session bus: commands sent over D-Bus change what
// plays, and the metadata names the playing title and the lyric line being sung.
#include "PlayerHarness.h"
#include "player/MediaPlayer2.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QProcess>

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
        const QByteArray fixtures = VOX_FIXTURES;
        CPlayerHarness h({{"first song.mp3", fixtures + "/untagged.mp3"},
                          {"second song.mp3", fixtures + "/legacy.mp3"}});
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
        QCOMPARE(player.Model().CurrentIndex(), 0);
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Playing"));
        QVariantMap metadata;
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("first song.mp3"));
        QCOMPARE(metadata.value("mpris:length").toLongLong(), 2000000);

        // A song with lyrics is named by them, and the line being sung comes as text.
        call("Next");
        QCOMPARE(player.Model().CurrentIndex(), 1);
        h.Settle(1100);
        read("Metadata").value<QDBusArgument>() >> metadata;
        QCOMPARE(metadata.value("xesam:title").toString(), QStringLiteral("시험 노래"));
        QCOMPARE(metadata.value("xesam:artist").toStringList(), QStringList{"김가수"});
        QCOMPARE(metadata.value("xesam:asText").toString(), QStringLiteral("하나 둘 셋"));

        call("PlayPause");
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Paused"));
        call("PlayPause");
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Playing"));
        call("Stop");
        QCOMPARE(int(player.Model().Mode()), 0);
        QCOMPARE(read("PlaybackStatus").toString(), QStringLiteral("Stopped"));
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(MediaPlayer2Test)
#include "test_mediaplayer2.moc"
