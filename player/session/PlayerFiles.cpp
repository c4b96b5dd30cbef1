/*
 * Chooses the folder for each of the player's files. A writable working folder serves both reading
 * and writing; otherwise writes go to the user's folder, and reads follow once a file of that name
 * is there.
 */
#include "player/session/PlayerFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

CPlayerFiles::CPlayerFiles(const QString& workingFolder, const QString& userFolder,
                           bool workingFolderWritable)
    : m_working(workingFolder), m_user(userFolder), m_workingWritable(workingFolderWritable) {}

CPlayerFiles CPlayerFiles::ForThisUser() {
    const QString working = QDir::currentPath();
    const QString user =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/voxliro-player";
    // Files are replaced by a new file renamed over them: the folder must take new names.
    const bool writable = ::access(QFile::encodeName(working).constData(), W_OK | X_OK) == 0;
    return CPlayerFiles(working, user, writable);
}

QString CPlayerFiles::ReadPath(const QString& name) const {
    const QString own = m_user + '/' + name;
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link counts as present even when its target
    // is missing.
    if (!m_workingWritable && ::lstat(QFile::encodeName(own).constData(), &st) == 0) {
        return own;
    }
    return m_working + '/' + name;
}

QString CPlayerFiles::WritePath(const QString& name) const {
    if (m_workingWritable) {
        return m_working + '/' + name;
    }
    // mkpath also makes missing parent folders and accepts a folder that already exists.
    QDir().mkpath(m_user);
    return m_user + '/' + name;
}
