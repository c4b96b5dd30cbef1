#pragma once
// The player program: one running copy per desktop user, which runs the main window until it
// ends. A second start ends at once and shows nothing.

#include "platform/SingleInstance.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

class CPlayerDlg;

class CPlayerApp {
public:
    static const QString InstanceName; // "VOXLIRO_PLAYER"

    CPlayerApp();
    ~CPlayerApp();

    // Before the application object exists: the window system to ask Qt for, or empty for Qt's
    // own choice. The windows place each other at absolute positions, which a native Wayland
    // session forbids, so they run through XWayland when it is there.
    static QByteArray WindowSystemFor(const QProcessEnvironment& environment);

    // Runs the player with the engine looked for in the given files; the exit status.
    int Run(const QStringList& engineCandidates);

    // After InitInstance: the main window, or null (second copy, or no engine).
    bool InitInstance(const QStringList& engineCandidates);
    CPlayerDlg* MainWindow() const { return m_main.get(); }

private:
    CSingleInstance m_instance;
    std::unique_ptr<CPlayerDlg> m_main;
};
