#include "editor/MyEditorApp.h"
#include "platform/DesktopEntryId.h"
#include "platform/KoreanTranslations.h"
#include "platform/SuiteLayout.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The window's class (WM_CLASS), which the entries' StartupWMClass names.
    QApplication::setApplicationName(QString::fromUtf8(SuiteLayout::EditorClass));
    QApplication::setDesktopFileName(DesktopEntryId(QApplication::applicationDirPath(),
                                                    QString::fromUtf8(SuiteLayout::EditorClass),
                                                    QString::fromUtf8(SuiteLayout::EditorLink)));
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
