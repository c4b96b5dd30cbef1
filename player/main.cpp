#include "platform/DesktopEntryId.h"
#include "platform/KoreanTranslations.h"
#include "platform/SuiteLayout.h"
#include "player/PlayerApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    const QByteArray windowSystem =
        CPlayerApp::WindowSystemFor(QProcessEnvironment::systemEnvironment());
    if (!windowSystem.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", windowSystem);
    }
    // The spectrum repaints a small area fifty times a second. Through X shared memory each
    // repaint also waits for the server's completion event, which made the playing player cost
    // one to three times as much as plain requests, which copy so small a picture for less.
    // Whoever sets the value keeps it.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication application(argc, argv);
    // The open-file dialog and message boxes speak Korean like every text of the player.
    InstallKoreanTranslations(application);
    // The windows' class (WM_CLASS), which the entries' StartupWMClass names.
    QApplication::setApplicationName(QString::fromUtf8(SuiteLayout::PlayerClass));
    QApplication::setDesktopFileName(DesktopEntryId(QApplication::applicationDirPath(),
                                                    QString::fromUtf8(SuiteLayout::PlayerClass),
                                                    QString::fromUtf8(SuiteLayout::PlayerLink)));
    // What Qt left of the command line are files to play.
    CPlayerApp player;
    return player.Run(CPlayerApp::EngineCandidates(), CPlayerApp::FilesOf(argc, argv));
}
