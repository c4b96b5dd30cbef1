/*
 * Replaces a page file in one step: the content goes into a temporary file in the same folder,
 * which is renamed over the target only when complete. After a failure the old page is still
 * there.
 */
#include "player/PageFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    // write may take only part of the bytes, so the rest is offered again.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool WritePageReplacing(const QByteArray& path, std::string_view content) {
    // Not a name the skin list takes for a template ("*.htm"), should it look meanwhile.
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // mkostemp creates the file readable by its owner alone, hence the wider mode.
    bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, content);
    written = ::close(fd) == 0 && written;
    written = written && ::rename(temporary.constData(), path.constData()) == 0;
    if (!written) {
        ::unlink(temporary.constData());
    }
    return written;
}
