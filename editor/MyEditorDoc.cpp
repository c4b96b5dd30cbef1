#include "editor/MyEditorDoc.h"

#include <QFile>
#include <QFileInfo>

bool CMyEditorDoc::OnOpenDocument(const QString& path) {
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}
