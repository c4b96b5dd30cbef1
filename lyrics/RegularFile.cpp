/*
 * Reads, writes and copies regular files through plain descriptors, keeping the errno of a failure
 * for the caller. A CRegularFile owns one descriptor, with -1 for none, and gives it up by a move,
 * Release or Close. Reads name their offset and leave the file position alone, while WriteAll goes
 * on from the current position. CopyRange builds on both, so it can change from kernel copying to
 * buffered copying halfway through.
 */
#include "lyrics/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace lyrics {

CRegularFile::CRegularFile(int folderFd, const std::string& path, int flags) {
    // O_NOCTTY keeps a terminal opened by this path from becoming the process's controlling
    // terminal.
    m_fd = ::openat(folderFd, path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    int status = 0;
    if (::fstat(m_fd, &m_status) != 0) {
        // Saved before the close below, which may overwrite errno.
        m_error = errno;
    } else if (!S_ISREG(m_status.st_mode)) {
        m_error = S_ISDIR(m_status.st_mode) ? EISDIR : ENXIO;
    } else if ((status = ::fcntl(m_fd, F_GETFL)) == -1 ||
               ::fcntl(m_fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
        m_error = errno;
    } else {
        // The one way out that keeps the descriptor; the other branches fall through to the close
        // and leave Valid() false.
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

CRegularFile::CRegularFile(CRegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_status(other.m_status) {}

CRegularFile& CRegularFile::operator=(CRegularFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_status = other.m_status;
    }
    return *this;
}

int CRegularFile::Release() {
    return std::exchange(m_fd, -1);
}

bool CRegularFile::Close() {
    if (m_fd < 0)
        return true;
    // The descriptor is gone after close even when it reports EINTR: never retried.
    if (::close(std::exchange(m_fd, -1)) != 0 && errno != EINTR) {
        m_error = errno;
        return false;
    }
    return true;
}

// Sizes `out` for the full request, then trims it to what came: asking for 100 bytes when 30
// remain gives 30, and an error gives an empty string.
bool CRegularFile::ReadAt(std::int64_t offset, std::size_t count, std::string& out) {
    out.resize(count);
    std::size_t done = 0;
    const bool read = ReadInto(offset, out, done);
    out.resize(read ? done : 0);
    return read;
}

bool CRegularFile::ReadInto(std::int64_t offset, std::span<char> out, std::size_t& done) {
    done = 0;
    while (done < out.size()) {
        const ssize_t n =
            ::pread(m_fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_error = errno;
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CRegularFile::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so it is reported as EIO; retrying it
            // could loop forever.
            m_error = n < 0 ? errno : EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

CopyResult CopyRange(CRegularFile& from, CRegularFile& to, std::int64_t start, std::int64_t count,
                     int& error) {
    constexpr std::int64_t kChunk = 1 << 20;
    off_t offset = static_cast<off_t>(start);
    const std::int64_t end = start + count;
    bool kernelCopy = true;
    std::string buffer;
    while (offset < end) {
        const auto want = static_cast<std::size_t>(std::min(end - offset, kChunk));
        if (kernelCopy) {
            // The kernel advances both `offset` and the position of `to`, so a partial copy needs
            // no bookkeeping here.
            const ssize_t n = ::copy_file_range(from.Fd(), &offset, to.Fd(), nullptr, want, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return CopyResult::SourceEnded;
            if (errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between this pair of files. The buffered
            // path then resumes at `offset`, keeping what was already copied.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
                error = errno;
                return CopyResult::WriteError;
            }
            kernelCopy = false; // file systems without in-kernel copies: read and write
        }
        if (!from.ReadAt(offset, want, buffer)) {
            error = from.Error();
            return CopyResult::ReadError;
        }
        if (buffer.empty())
            return CopyResult::SourceEnded;
        if (!to.WriteAll(buffer)) {
            error = to.Error();
            return CopyResult::WriteError;
        }
        offset += static_cast<off_t>(buffer.size());
    }
    return CopyResult::All;
}

} // namespace lyrics
