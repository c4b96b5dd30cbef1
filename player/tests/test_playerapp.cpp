// The program: one copy per user, an engine that cannot be bound ends it before any window, and
// the window system it asks for.
#include "player/PlayerApp.h"
#include "player/PlayerDlg.h"

#include <QApplication>
#include <QTest>

class PlayerAppTest : public QObject {
    Q_OBJECT
private slots:
    void secondStartShowsNothing() {
        CPlayerApp first;
        QVERIFY(first.InitInstance({VOX_XAUDIO_PATH}));
        QVERIFY(first.MainWindow());
        const auto windows = QApplication::topLevelWidgets().size();
        CPlayerApp second;
        QVERIFY(!second.InitInstance({VOX_XAUDIO_PATH}));
        QVERIFY(!second.MainWindow());
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void noEngineNoWindow() {
        CPlayerDlg player({"/nonexistent/libxaudio.so"}, [](const QString&, const QString&) {});
        QVERIFY(!player.Create());
        QVERIFY(!player.Engine());
        QVERIFY(!player.Window(CPlayerDlg::Lyrics));
    }

    void windowSystem_data() {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QByteArray>("choice");
        QTest::newRow("wayland with xwayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}
            << QByteArray("xcb");
        QTest::newRow("wayland display only")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"} << QByteArray("xcb");
        QTest::newRow("wayland without xwayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"} << QByteArray();
        QTest::newRow("x11") << QStringList{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"} << QByteArray();
        QTest::newRow("user's own choice")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}
            << QByteArray();
    }
    void windowSystem() {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, choice);
        QProcessEnvironment env;
        for (const QString& pair : environment) {
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        }
        QCOMPARE(CPlayerApp::WindowSystemFor(env), choice);
    }
};

QTEST_MAIN(PlayerAppTest)
#include "test_playerapp.moc"
