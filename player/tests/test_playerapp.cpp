// The program: one copy per user, files from the command line played or handed to the running
// copy, an engine that cannot be bound ends it before any window, and the window system it asks
// for.
#include "player/PlayerApp.h"
#include "player/windows/PlayerDlg.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <future>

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

    // The first start plays the files it was given; a later one hands its files over, and the
    // running copy adds them and plays the first.
    void filesOfTheCommandLine() {
        qputenv("VOXLIRO_OUTPUT", "null");
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        const QByteArray song = VOX_FIXTURES "/untagged.mp3";
        {
            CPlayerApp first;
            QVERIFY(first.InitInstance({VOX_XAUDIO_PATH}, {song, "/m/notes.txt"}));
            const CPlayerModel& model = first.MainWindow()->Session().Model();
            QTRY_COMPARE(model.EntryCount(), 1);
            QCOMPARE(model.PathOf(0), song);
            QCOMPARE(model.CurrentIndex(), 0);
            QCOMPARE(int(model.Mode()), int(CPlayerModel::Playing));

            const QByteArray other = VOX_FIXTURES "/legacy.mp3";
            std::future<bool> handed = std::async(std::launch::async, [&] {
                return CSingleInstance(CPlayerApp::InstanceName).HandOver({other}, 10000);
            });
            QTRY_COMPARE(model.EntryCount(), 2);
            QCOMPARE(model.PathOf(1), other);
            QTRY_COMPARE(model.CurrentIndex(), 1);
            // The answer goes out from this thread's event loop: keep it turning while waiting.
            QTRY_VERIFY(handed.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
            QVERIFY(handed.get());
            first.MainWindow()->close();
        }
        QDir::setCurrent(before);
    }

    void filesAreMadeAbsolute() {
        const char* argv[] = {"VOXLIRO", "a.mp3", "", "/m/../b.mp3", "sub/\xb3\xeb.mp3"};
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        QCOMPARE(CPlayerApp::FilesOf(5, argv),
                 (QList<QByteArray>{here + "/a.mp3", "/b.mp3", here + "/sub/\xb3\xeb.mp3"}));
    }

    void noEngineNoWindow() {
        const auto windows = QApplication::topLevelWidgets().size();
        CPlayerApp app;
        QStringList told;
        QVERIFY(!app.Open({"/nonexistent/libxaudio.so"},
                          [&told](const QString& title, const QString&) { told << title; }));
        QCOMPARE(told.size(), 1);
        QVERIFY(!app.Session());
        QVERIFY(!app.MainWindow());
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    // A start that cannot do its work ends with a failure status: without the engine (told in a
    // box) it is 1, as it is when the running copy does not take the files (told on stderr).
    void failedStartsEndInFailure() {
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        closer.start(10);
        {
            CPlayerApp app;
            QCOMPARE(app.Run({"/nonexistent/libxaudio.so"}, {}), 1);
        }
        // A second start without files has nothing to do: that is no failure.
        CSingleInstance holder(CPlayerApp::InstanceName);
        QVERIFY(holder.Acquire());
        CPlayerApp second;
        QCOMPARE(second.Run({VOX_XAUDIO_PATH}, {}), 0);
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
