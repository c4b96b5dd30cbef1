#include "installer/InstallDlg.h"
#include "platform/KoreanTranslations.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

// The suite's dark, silver look, the same on every desktop theme.
static QPalette SuitePalette() {
    QPalette palette;
    const QColor window(0x23, 0x26, 0x2d), base(0x17, 0x19, 0x1e), text(0xdc, 0xdf, 0xe4);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3e, 0x47));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x9a, 0xa3, 0xb0));
    palette.setColor(QPalette::HighlightedText, base);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x6e, 0x73, 0x7c));
    return palette;
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOXLIRO_INSTALL"));
    InstallKoreanTranslations(application);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(SuitePalette());
    CInstallDlg dialog;
    if (!dialog.Start())
        return 0;
    dialog.exec();
    return 0;
}
