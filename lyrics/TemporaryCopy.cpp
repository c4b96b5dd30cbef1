#include "lyrics/TemporaryCopy.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace lyrics {

namespace {

// A new name of 19 bytes: short, so that a song named with the full 255 bytes still has room
// for its copy beside it. The letters come from the kernel, so processes forked from one
// another do not draw the same names.
std::string RandomName() {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[10];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string name = ".voxliro-";
    for (const unsigned char b : bytes)
        name += kLetters[b % kLetters.size()];
    return name;
}

// While one is alive, a write beyond the process's file-size limit fails with EFBIG instead of
// ending the process with SIGXFSZ, so that the save can report it and clean up.
class CFileSizeSignalIgnored {
public:
    CFileSizeSignalIgnored() {
        const std::lock_guard lock(mutex_);
        if (users_++ == 0) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGXFSZ, &ignore, &previous_);
        }
    }
    ~CFileSizeSignalIgnored() {
        const std::lock_guard lock(mutex_);
        if (--users_ == 0)
            ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    CFileSizeSignalIgnored(const CFileSizeSignalIgnored&) = delete;
    CFileSizeSignalIgnored& operator=(const CFileSizeSignalIgnored&) = delete;

private:
    static inline std::mutex mutex_;
    static inline int users_ = 0;
    static inline struct sigaction previous_ {};
};

template <class Call> int Retried(Call call) {
    int result = 0;
    do
        result = call();
    while (result == -1 && errno == EINTR);
    return result;
}

} // namespace

CTemporaryCopy::CTemporaryCopy(int folderFd) : m_folderFd(folderFd) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_name = RandomName();
        const int fd = Retried([&] {
            return ::openat(m_folderFd, m_name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        });
        if (fd >= 0) {
            m_file = CRegularFile(fd);
            return;
        }
        m_error = errno;
        if (m_error != EEXIST)
            break;
    }
    m_name.clear();
}

CTemporaryCopy::~CTemporaryCopy() {
    m_file.Close();
    if (!m_replaced && !m_name.empty())
        Retried([&] { return ::unlinkat(m_folderFd, m_name.c_str(), 0); });
}

bool CTemporaryCopy::TakeOwnershipAndMode(const struct stat& song) {
    // Either call may be refused to an unprivileged saver; the copy then stays the saver's.
    if (::fchown(m_file.Fd(), song.st_uid, song.st_gid) != 0)
        ::fchown(m_file.Fd(), static_cast<uid_t>(-1), song.st_gid);
    // After the owner: a change of owner clears the set-user-ID and set-group-ID bits.
    if (Retried([&] { return ::fchmod(m_file.Fd(), song.st_mode & 07777); }) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

CopyResult CTemporaryCopy::AppendFrom(CRegularFile& song, std::int64_t count) {
    const CFileSizeSignalIgnored noSignal;
    return CopyPrefix(song, m_file, count, m_error);
}

bool CTemporaryCopy::Append(std::string_view bytes) {
    const CFileSizeSignalIgnored noSignal;
    if (m_file.WriteAll(bytes))
        return true;
    m_error = m_file.Error();
    return false;
}

bool CTemporaryCopy::Replace(const std::string& name, bool toDisk) {
    if (toDisk && Retried([&] { return ::fdatasync(m_file.Fd()); }) != 0) {
        m_error = errno;
        return false;
    }
    if (!m_file.Close()) {
        m_error = m_file.Error();
        return false;
    }
    if (Retried([&] { return ::renameat(m_folderFd, m_name.c_str(), m_folderFd, name.c_str()); }) !=
        0) {
        m_error = errno;
        return false;
    }
    m_replaced = true;
    if (toDisk)
        ::fsync(
            m_folderFd); // the song is replaced either way; a failed folder flush changes nothing
    return true;
}

} // namespace lyrics
