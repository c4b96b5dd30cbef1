#include "playback/EngineLibrary.h"
#include "player/PlayerApp.h"
#include "player/WebBrowser2.h"

#include <QApplication>

int main(int argc, char** argv) {
    const QByteArray windowSystem =
        CPlayerApp::WindowSystemFor(QProcessEnvironment::systemEnvironment());
    if (!windowSystem.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", windowSystem);
    }
    CWebBrowser2::PrepareProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxliro"));
    QApplication::setDesktopFileName(QStringLiteral("voxliro"));
    // The player's command line is not looked at.
    CPlayerApp player;
    return player.Run(CEngineLibrary::DefaultCandidates());
}
