#pragma once
// A player for tests: the real engine on its silent output, a working folder of its own (where
// pl.dat is read and written), and the engine's test clock, which stands still until a test moves
// it, so a track ends exactly when the test says. Either the session alone, with no window, or
// the program's wiring of them: the session with the media interface and the main window on it.
#include "playback/EngineSession.h"
#include "player/PlayerApp.h"
#include "player/windows/PlayerDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <dlfcn.h>
#include <memory>

class CPlayerHarness {
public:
    // Entries of pl.dat as (name, path) pairs, written before the player starts.
    explicit CPlayerHarness(const QList<std::pair<QByteArray, QByteArray>>& entries = {}) {
        qputenv("VOXLIRO_OUTPUT", "null");
        qputenv("VOXLIRO_CLOCK", "manual");
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
        if (!entries.isEmpty()) {
            QByteArray list;
            for (const auto& [name, path] : entries) {
                list += "<name>" + name + "</name>\r\n<path>" + path + "</path>\r\n";
            }
            WriteFile("pl.dat", list);
        }
    }
    ~CPlayerHarness() {
        m_app.reset();
        m_session.reset();
        QDir::setCurrent(m_previous);
    }

    // The session alone: no window is made.
    CPlayerSession& StartSession() {
        m_session = std::make_unique<CPlayerSession>();
        if (!m_session->Start({VOX_XAUDIO_PATH}, Fail)) {
            qFatal("the player did not start");
        }
        return Started(*m_session);
    }
    CPlayerDlg& Start() {
        m_app = Open();
        m_app->MainWindow()->show();
        Started(*m_app->Session());
        return *m_app->MainWindow();
    }
    CPlayerDlg& Player() { return *m_app->MainWindow(); }
    CPlayerSession& Session() { return m_app ? *m_app->Session() : *m_session; }

    // The program's wiring on the real engine, as the program opens it (the working folder and
    // the engine's output and clock are the caller's).
    static std::unique_ptr<CPlayerApp> Open() {
        auto app = std::make_unique<CPlayerApp>();
        if (!app->Open({VOX_XAUDIO_PATH}, Fail)) {
            qFatal("the player did not start");
        }
        return app;
    }
    QString Folder() const { return m_folder.path(); }
    QString PathOf(const QString& name) const { return m_folder.filePath(name); }

    void WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(name));
        }
    }
    QByteArray ReadFile(const QString& name) const {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Moves the engine's clock on and handles everything the engine reports, and the commands
    // those reports cause, until the engine has nothing more to say: no report for 50 ms, long
    // enough for the engine's thread to answer in a sanitized build on a busy machine (a chain of
    // answers, such as the end of a song opening the next, has a pause between its links).
    void Settle(long ms = 0) {
        Advance(ms);
        QElapsedTimer quiet;
        quiet.start();
        long seen = m_notifications;
        while (quiet.elapsed() < 50) {
            Advance(0);
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            if (m_notifications != seen) {
                seen = m_notifications;
                quiet.restart();
            } else {
                QTest::qWait(2);
            }
        }
    }

    // Moves the engine's test clock on by ms (the engine must run on it: VOXLIRO_CLOCK=manual).
    static void Advance(long ms) {
        using AdvanceFunction = void (*)(long);
        static const auto advance = [] {
            void* library = dlopen(VOX_XAUDIO_PATH, RTLD_NOW | RTLD_NOLOAD);
            return library
                       ? reinterpret_cast<AdvanceFunction>(dlsym(library, "vox_test_clock_advance"))
                       : nullptr;
        }();
        if (advance) {
            advance(ms);
        }
    }

private:
    static void Fail(const QString& title, const QString& text) {
        qFatal("%s: %s", qPrintable(title), qPrintable(text));
    }
    CPlayerSession& Started(CPlayerSession& session) {
        QObject::connect(&session.Engine()->Session(), &CEngineSession::Notified,
                         [this] { ++m_notifications; });
        Settle();
        return session;
    }

    QTemporaryDir m_folder;
    QString m_previous;
    std::unique_ptr<CPlayerSession> m_session;
    std::unique_ptr<CPlayerApp> m_app;
    long m_notifications = 0;
};

// The song's time on the engine's test clock: moved on in steps of `step` ms up to a moment,
// each step's reports handled.
class CSongClock {
public:
    explicit CSongClock(long step) : m_step(step) {}
    void PlayTo(qint64 ms) {
        for (; m_heard < ms; m_heard += m_step) {
            CPlayerHarness::Advance(m_step);
            QTest::qWait(1);
        }
    }

private:
    long m_step;
    qint64 m_heard = 0;
};
