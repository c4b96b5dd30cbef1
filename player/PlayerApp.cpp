#include "player/PlayerApp.h"

#include "player/PlayerDlg.h"

#include <QApplication>

const QString CPlayerApp::InstanceName = QStringLiteral("VOXLIRO_PLAYER");

CPlayerApp::CPlayerApp() : m_instance(InstanceName) {}

CPlayerApp::~CPlayerApp() = default;

QByteArray CPlayerApp::WindowSystemFor(const QProcessEnvironment& environment) {
    if (environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        return QByteArray();
    }
    const bool wayland =
        environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QStringLiteral("wayland") ||
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    const bool xwayland = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    return wayland && xwayland ? QByteArrayLiteral("xcb") : QByteArray();
}

bool CPlayerApp::InitInstance(const QStringList& engineCandidates) {
    if (!m_instance.Acquire()) {
        return false;
    }
    m_main = std::make_unique<CPlayerDlg>(engineCandidates, &CPlayerEngine::ShowError);
    if (!m_main->Create()) {
        m_main.reset();
        return false;
    }
    return true;
}

int CPlayerApp::Run(const QStringList& engineCandidates) {
    if (!InitInstance(engineCandidates)) {
        return 0;
    }
    QObject::connect(m_main.get(), &CPlayerDlg::Ended, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    m_main->show();
    return QApplication::exec();
}
