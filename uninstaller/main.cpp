/*
 * Shows the uninstaller's window and starts its run from the event loop.
 */
#include "platform/KoreanTranslations.h"
#include "platform/SuiteLayout.h"
#include "uninstaller/UninstallDlg.h"
#include "widgets/SuitePalette.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(SuiteLayout::UninstallClass));
    InstallKoreanTranslations(application);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SuitePalette());
    CUninstallDlg dialog;
    dialog.show();
    // Deferred until exec() is running: when Run() closes the last window, that ends the loop and
    // with it the program.
    QTimer::singleShot(0, &dialog, &CUninstallDlg::Run);
    return QApplication::exec();
}
