/*
 * Brings the player up and takes it down again. Run goes through InitInstance, which either
 * becomes the running copy or passes the files on and ends; only the first way reaches Open, where
 * the session starts before the window that refers to it is built. The window's Ended signal then
 * drives the exit in two steps, first Exit on the session, then the end of the event loop.
 */
#include "player/PlayerApp.h"

#include "platform/LocalPath.h"
#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"
#include "player/mpris/MediaPlayer2.h"
#include "player/session/PlayerSession.h"
#include "player/windows/PlayerDlg.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

const QString CPlayerApp::InstanceName = QStringLiteral("VOXLIRO_PLAYER");

CPlayerApp::CPlayerApp() : m_instance(InstanceName) {}

CPlayerApp::~CPlayerApp() {
    // The engine feeds the main window's spectrum from its own thread: it stops before the
    // window goes, and the session, which the window shows, goes after it.
    if (m_session) {
        // After a normal close Exit has already called Shutdown, so the call has to bear
        // repeating.
        m_session->Shutdown();
    }
    m_main.reset();
    m_session.reset();
}

QByteArray CPlayerApp::WindowSystemFor(const QProcessEnvironment& environment) {
    // Set but empty counts too: contains looks for the variable, not for a value.
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        return QByteArray();
    }
    const bool wayland =
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland") ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const bool xwayland = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    // With XDG_SESSION_TYPE=wayland and DISPLAY=:0 this gives "xcb"; with DISPLAY empty or unset
    // Qt chooses.
    return wayland && xwayland ? QByteArrayLiteral("xcb") : QByteArray();
}

void CPlayerApp::ShowEngineError(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

bool CPlayerApp::Open(const QStringList& engineCandidates, const CPlayerEngine::Report& report) {
    auto session = std::make_unique<CPlayerSession>();
    if (!session->Start(engineCandidates, report)) {
        return false;
    }
    // Kept only once started, so after a failure m_session stays null and the destructor has
    // nothing to shut down.
    m_session = std::move(session);
    // Desktop media controls, where the desktop has a session bus.
    CMediaPlayer2::Publish(*m_session);
    m_main = std::make_unique<CPlayerDlg>(*m_session);
    m_main->Create();
    QObject::connect(m_main.get(), &CPlayerDlg::Ended, m_session.get(), [this] { Exit(); });
    return true;
}

void CPlayerApp::Exit() {
    m_session->SaveFiles();
    m_session->Shutdown();
}

QStringList CPlayerApp::EngineCandidates() {
    const QString name = QString::fromLatin1(SuiteLayout::EngineLibrary);
    const QString program = QCoreApplication::applicationDirPath();
    // cleanPath folds the "..": a program in /opt/v/bin with "../lib/voxliro" gives
    // /opt/v/lib/voxliro.
    return {CSpecialFolders::SystemLibraries() + '/' + name, program + '/' + name,
            QDir::cleanPath(program + QStringLiteral("/" VOX_ENGINE_FROM_BIN)) + '/' + name};
}

QList<QByteArray> CPlayerApp::FilesOf(int argc, const char* const* argv) {
    QList<QByteArray> files;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (!argument.isEmpty()) {
            // The running copy has a working folder of its own.
            files.append(AbsoluteLocalPath(argument));
        }
    }
    return files;
}

bool CPlayerApp::InitInstance(const QStringList& engineCandidates, const QList<QByteArray>& files) {
    if (!m_instance.Acquire()) {
        // Without files the running copy is not contacted and m_failed stays false, so Run returns
        // 0.
        if (!files.isEmpty() && !m_instance.HandOver(files, HandOverMs)) {
            std::fprintf(stderr, "VOXLIRO: the running player did not take the files\n");
            m_failed = true;
        }
        return false;
    }
    if (!Open(engineCandidates, &CPlayerApp::ShowEngineError)) {
        m_failed = true;
        return false;
    }
    CPlayerDlg* main = m_main.get();
    // Without the socket later starts end silently, as they always did.
    m_instance.Listen([main](const QList<QByteArray>& handed) {
        main->showNormal();
        main->raise();
        main->activateWindow();
        main->TakeFiles(handed);
    });
    if (!files.isEmpty()) {
        // Once the window stands, so that a refusal shows beside it.
        QTimer::singleShot(0, main, [main, files] { main->TakeFiles(files); });
    }
    return true;
}

int CPlayerApp::Run(const QStringList& engineCandidates, const QList<QByteArray>& files) {
    if (!InitInstance(engineCandidates, files)) {
        return m_failed ? 1 : 0;
    }
    // Queued, so quit runs from the event loop after the handlers of Ended, Exit among them, have
    // returned.
    QObject::connect(m_main.get(), &CPlayerDlg::Ended, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    m_main->show();
    return QApplication::exec();
}
