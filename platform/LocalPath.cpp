#include "platform/LocalPath.h"

#include <QFile>
#include <QList>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat does not follow links, so a dangling link counts as an existing name.
bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// The entry of a folder whose shown name is `shown`, or empty.
QByteArray EntryShownAs(const QByteArray& folder, const QString& shown) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.isEmpty() ? "/" : folder),
                                                  ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        QByteArray name(entry->d_name);
        if (QFile::decodeName(name) == shown)
            return name;
    }
    return {};
}

// An absolute path's text mapped back to bytes, one part at a time.
QByteArray FindShownPath(const QString& shown) {
    QByteArray path;
    for (const QString& part : shown.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QByteArray next = path + '/' + QFile::encodeName(part);
        // A part that exists under its encoded name needs no folder listing.
        if (!Exists(next)) {
            const QByteArray entry = EntryShownAs(path, part);
            if (entry.isEmpty())
                return {};
            next = path + '/' + entry;
        }
        path = next;
    }
    return path;
}

} // namespace

QByteArray AbsoluteLocalPath(const QByteArray& path) {
    QByteArray whole = path;
    if (!path.startsWith('/')) {
        const std::unique_ptr<char, void (*)(void*)> folder(::getcwd(nullptr, 0), std::free);
        whole = (folder ? QByteArray(folder.get()) : QByteArray()) + '/' + path;
    }
    QList<QByteArray> parts;
    for (const QByteArray& part : whole.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            // At the root, ".." has nothing to take away: "/../a/./b//c/.." becomes "/a/b". This
            // works on the text alone, so links are not resolved.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QByteArray LocalPathOfUrl(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString shown = url.toLocalFile();
    if (Exists(bytes) || !shown.contains(QChar::ReplacementCharacter))
        return bytes;
    const QByteArray found = FindShownPath(shown);
    return found.isEmpty() ? bytes : found;
}

QUrl LocalFileUrl(const QByteArray& path) {
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
}

QString ShownLocalPath(const QByteArray& path) {
    return QFile::decodeName(path);
}

bool CanReadLocalFile(const QByteArray& path) {
    // O_NONBLOCK makes opening a FIFO return at once. The type is then asked of the open
    // descriptor, so the answer is about the very file that was opened.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool IsMpegAudioName(const QByteArray& path) {
    // "A.MP3" passes; "a.mpeg" does not, as its last three bytes are "peg".
    const QByteArray extension = path.right(3).toLower();
    return extension == "mp3" || extension == "mp2" || extension == "mp1" || extension == "mpg";
}
