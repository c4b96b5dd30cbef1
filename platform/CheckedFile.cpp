#include "platform/CheckedFile.h"

#include "lyrics/RegularFile.h"
#include "lyrics/TemporaryCopy.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a write replaces: the path itself, or the file a followed link names, resolved. Empty
// with error set when the path must be left alone. A replaced link counts as no file: the new one
// takes the new file's mode, not that of what the link names.
QByteArray ReplacedFile(const QByteArray& path, EFileLinks links, struct stat& status, bool& exists,
                        int& error) {
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0) {
        exists = false;
        if (errno == ENOENT)
            return path;
        error = errno;
        return {};
    }
    exists = true;
    if (S_ISREG(link.st_mode)) {
        status = link;
        return path;
    }
    if (S_ISLNK(link.st_mode) && links == EFileLinks::Replaced) {
        exists = false;
        return path;
    }
    if (!S_ISLNK(link.st_mode) || ::stat(path.constData(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        error = ENXIO;
        return {};
    }
    const std::unique_ptr<char, decltype(&std::free)> resolved(
        ::realpath(path.constData(), nullptr), &std::free);
    if (!resolved) {
        error = errno;
        return {};
    }
    return QByteArray(resolved.get());
}

} // namespace

QString CFileWriteResult::Text() const {
    if (error == ENXIO)
        return QStringLiteral("일반 파일이 아닙니다");
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

// The one replacing write: fill puts the new content into the copy and returns false (with the
// copy's error) when that fails. mode, when given, is the new file's permission bits whether the
// old one exists or not.
template <class Fill>
CFileWriteResult Replace(const QByteArray& path, mode_t newFileMode, std::optional<mode_t> mode,
                         EFileDurability durability, EFileLinks links, Fill fill) {
    CFileWriteResult result;
    struct stat status {};
    bool exists = false;
    const QByteArray target = ReplacedFile(path, links, status, exists, result.error);
    if (target.isEmpty())
        return result;
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash == 0 ? 1 : slash);
    const QByteArray name = target.mid(slash + 1);

    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        result.error = errno;
        return result;
    }
    {
        lyrics::CTemporaryCopy copy(folderFd);
        if (!copy.Valid()) {
            result.error = copy.Error();
        } else {
            if (!exists) {
                status.st_uid = ::geteuid();
                status.st_gid = ::getegid();
                status.st_mode = newFileMode;
            }
            if (mode)
                status.st_mode = *mode;
            if (!copy.TakeOwnershipAndMode(status) || !fill(copy) ||
                !copy.Replace(name.toStdString(), durability == EFileDurability::Synced))
                result.error = copy.Error() ? copy.Error() : EIO;
        }
    }
    ::close(folderFd);
    return result;
}

} // namespace

CFileWriteResult WriteFileReplacing(const QByteArray& path, const QByteArray& bytes,
                                    mode_t newFileMode, EFileDurability durability,
                                    EFileLinks links) {
    return Replace(
        path, newFileMode, std::nullopt, durability, links, [&](lyrics::CTemporaryCopy& copy) {
            return copy.Append(std::string_view(bytes.constData(), size_t(bytes.size())));
        });
}

CFileWriteResult CopyLocalFileReplacing(const QByteArray& from, const QByteArray& to) {
    lyrics::CRegularFile source(AT_FDCWD, from.toStdString(), O_RDONLY);
    if (!source.Valid())
        return {source.Error()};
    const struct stat status = source.Status();
    return Replace(to, status.st_mode & 0777, status.st_mode & 0777, EFileDurability::Synced,
                   EFileLinks::Followed, [&](lyrics::CTemporaryCopy& copy) {
                       return copy.AppendFrom(source, status.st_size) == lyrics::CopyResult::All;
                   });
}

std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 maxBytes, int* error) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO.
    lyrics::CRegularFile file(AT_FDCWD, path.toStdString(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int failure = file.Error();
    std::string content;
    if (file.Valid()) {
        const qint64 size = file.Status().st_size;
        // A file of exactly maxBytes is still read; a larger one is refused before its content is
        // loaded.
        if (size > maxBytes)
            failure = EFBIG;
        else if (!file.ReadAt(0, size_t(size), content))
            failure = file.Error() ? file.Error() : EIO;
    }
    if (failure != 0 || !file.Valid()) {
        if (error)
            *error = failure ? failure : EIO;
        return std::nullopt;
    }
    if (error)
        *error = 0;
    return QByteArray(content.data(), qsizetype(content.size()));
}
