#include "player/session/PlayerFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

CPlayerFiles::CPlayerFiles(const QString& playerFolder, const QString& userFolder,
                           bool filesInPlayerFolder, bool ownFolder)
    : m_player(playerFolder), m_user(userFolder), m_inPlayerFolder(filesInPlayerFolder),
      m_own(ownFolder) {}

CPlayerFiles CPlayerFiles::ForThisUser() {
    return For(QDir::currentPath(),
               QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/" VOX_DATA_FROM_BIN)),
               QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   "/voxliro-player");
}

CPlayerFiles CPlayerFiles::For(const QString& workingFolder, const QString& installedFolder,
                               const QString& userFolder) {
    const auto hasSkins = [](const QString& folder) {
        return QFileInfo(folder + QStringLiteral("/Skins")).isDir();
    };
    // A working folder without skins, where an installation has them: started from a menu or a
    // file manager, whatever folder that gave.
    if (!hasSkins(workingFolder) && hasSkins(installedFolder)) {
        return CPlayerFiles(installedFolder, userFolder, false, false);
    }
    // Files are replaced by a new file renamed over them: the folder must take new names.
    const bool writable = ::access(QFile::encodeName(workingFolder).constData(), W_OK | X_OK) == 0;
    return CPlayerFiles(workingFolder, userFolder, writable);
}

QString CPlayerFiles::ReadPath(const QString& name) const {
    QString own = m_user + '/' + name;
    struct stat st {};
    if (!m_inPlayerFolder && ::lstat(QFile::encodeName(own).constData(), &st) == 0) {
        return own;
    }
    return m_player + '/' + name;
}

QString CPlayerFiles::WritePath(const QString& name) const {
    if (m_inPlayerFolder) {
        return m_player + '/' + name;
    }
    QDir().mkpath(m_user);
    return m_user + '/' + name;
}
