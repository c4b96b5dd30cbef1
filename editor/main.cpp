#include "editor/MyEditorApp.h"
#include "platform/KoreanTranslations.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxliro-editor"));
    QApplication::setDesktopFileName(QStringLiteral("voxliro-editor"));
    InstallKoreanTranslations(application);
    // The window is drawn for light 3-D colours (a white column with grey-faced buttons); a dark
    // desktop theme would put light captions on white, so the editor keeps its own light look.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The file names exactly as the file system gave them: a name that is not UTF-8 stays whole.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    CMyEditorApp editor;
    if (!editor.InitInstance(arguments)) {
        return 1;
    }
    return QApplication::exec();
}
