#include "editor/MyEditorApp.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxliro-editor"));
    QApplication::setDesktopFileName(QStringLiteral("voxliro-editor"));
    // The window is drawn for light 3-D colours (a white column with grey-faced buttons); a dark
    // desktop theme would put light captions on white, so the editor keeps its own light look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    CMyEditorApp editor;
    if (!editor.InitInstance(QApplication::arguments().mid(1))) {
        return 1;
    }
    return QApplication::exec();
}
