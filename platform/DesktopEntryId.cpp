#include "platform/DesktopEntryId.h"

#include "platform/SuiteLayout.h"

#include <QFileInfo>

QString DesktopEntryId(const QString& programFolder, const QString& systemId,
                       const QString& linkName) {
    if (QFileInfo(programFolder + '/' + SuiteLayout::UninstallProgram).isFile()) {
        return QString::fromUtf8(SuiteLayout::FolderName) + '-' + linkName;
    }
    return systemId;
}
