#pragma once
// The player program: one running copy per desktop user, which runs the main window until it
// ends. Files named on the command line join the playlist and the first plays. A second start
// hands its files to the running copy and ends; without files it ends at once and shows nothing.
// The program owns the player session and wires it: the media interface and the main window
// show it, and it outlives them. At the exit the session saves, then its engine stops, then the
// windows the engine fed go, and the session last.

#include "platform/SingleInstance.h"
#include "player/session/PlayerEngine.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

class CPlayerDlg;
class CPlayerSession;

class CPlayerApp {
public:
    static const QString InstanceName; // "VOXLIRO_PLAYER"

    CPlayerApp();
    ~CPlayerApp();

    // Before the application object exists: the window system to ask Qt for, or empty for Qt's
    // own choice. The windows place each other at absolute positions, which a native Wayland
    // session forbids, so they run through XWayland when it is there.
    static QByteArray WindowSystemFor(const QProcessEnvironment& environment);

    // The command line's files (every argument that Qt left), as absolute paths in the file
    // system's bytes.
    static QList<QByteArray> FilesOf(int argc, const char* const* argv);

    // Where the engine is looked for, in order: the shared-library folder of the system (as the
    // installer puts it there), the program's own folder, and the suite's library folder of an
    // installation seen from the program's folder (as `cmake --install` and the package lay them
    // out: bin/../lib/voxliro).
    static QStringList EngineCandidates();

    // How the engine's failure to load is told: an error box above every window.
    static void ShowEngineError(const QString& title, const QString& text);
    // The session made and started (its engine bound, the files kept between runs read), the
    // media interface published on it and the main window built on it; false when the engine
    // could not be bound (told through report), and then no window is made. The window's close
    // is the exit: the session's files saved and its engine stopped.
    bool Open(const QStringList& engineCandidates, const CPlayerEngine::Report& report);

    // Runs the player with the engine looked for in the given files; the exit status: 1 when
    // the engine could not be bound or the running copy did not take the files, else 0.
    int Run(const QStringList& engineCandidates, const QList<QByteArray>& files);

    // After InitInstance: the main window, or null (second copy, or no engine). The files go to
    // the running copy when there is one, else they are taken once the window shows.
    bool InitInstance(const QStringList& engineCandidates, const QList<QByteArray>& files = {});
    // How long a later start waits for the running copy to take its files.
    static constexpr int HandOverMs = 10000;
    CPlayerDlg* MainWindow() const { return m_main.get(); }
    // After Open: the session the windows show, or null.
    CPlayerSession* Session() const { return m_session.get(); }

private:
    // The main window has closed: the files kept between runs are saved (one that cannot be
    // written stays as it was, the failure told on the standard error, and the exit goes on),
    // then the engine stops.
    void Exit();

    CSingleInstance m_instance;
    std::unique_ptr<CPlayerSession> m_session;
    std::unique_ptr<CPlayerDlg> m_main;
    bool m_failed = false; // InitInstance ended the start on a failure
};
