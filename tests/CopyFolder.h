#pragma once
// A folder copied whole (files and sub-folders), for tests and benchmarks that run in a throwaway
// copy of the Skins set.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline bool CopyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir() ? !CopyFolder(entry.filePath(), target)
                          : !QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}
