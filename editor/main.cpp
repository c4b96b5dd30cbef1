#include "editor/MyEditorApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxliro-editor"));
    QApplication::setDesktopFileName(QStringLiteral("voxliro-editor"));
    CMyEditorApp editor;
    if (!editor.InitInstance(QApplication::arguments().mid(1))) {
        return 1;
    }
    return QApplication::exec();
}
