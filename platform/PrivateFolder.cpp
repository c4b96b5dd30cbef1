#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opened without following a link, so that what is checked is what is changed.
bool MakePrivate(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    const bool ours = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
                      status.st_uid == ::geteuid() &&
                      ((status.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ours;
}

} // namespace

QString PrivateFolder() {
    // The runtime folder first, made as Qt would make it when it is named but missing; then one
    // in the cache folder. Either is taken only once it proves to be the user's alone.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    for (const QString& folder : {runtime, cache.isEmpty() ? cache : cache + "/voxliro-run"}) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
            continue;
        }
        if (MakePrivateFolder(folder)) {
            return QDir::cleanPath(folder);
        }
    }
    return QString();
}

bool MakePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    QDir().mkpath(QFileInfo(folder).path());
    return (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST) && MakePrivate(path);
}

bool PeerIsThisUser(qintptr socketDescriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}
