/*
 * Prepares translations, style and palette, then runs the installation window. The exit code is 0
 * whether the user cancels or finishes.
 */
#include "installer/InstallDlg.h"
#include "platform/KoreanTranslations.h"
#include "widgets/SuitePalette.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOXLIRO_INSTALL"));
    InstallKoreanTranslations(application);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SuitePalette());
    CInstallDlg dialog;
    // False after a cancelled licence page.
    if (!dialog.Start())
        return 0;
    dialog.exec();
    return 0;
}
