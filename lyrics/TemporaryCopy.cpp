#include "lyrics/TemporaryCopy.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace lyrics {

namespace {

constexpr std::string_view kPrefix = ".voxliro-";
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 10;

// A copy is created with this mode, locked, and only then given its own: an unlocked copy
// with this mode may be one whose saver has not reached its lock yet.
constexpr mode_t kUnlockedMode = 0400;
// Such a copy older than this belongs to nobody: a saver takes its lock at once.
constexpr std::time_t kUnlockedFor = 60;

// A new name of 19 bytes: short, so that a song named with the full 255 bytes still has room
// for its copy beside it. The letters come from the kernel, so processes forked from one
// another do not draw the same names.
std::string RandomName() {
    unsigned char bytes[kRandomLetters];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes) {
        std::random_device device;
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    std::string name(kPrefix);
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

bool IsCopyName(std::string_view name) {
    return name.size() == kPrefix.size() + kRandomLetters && name.starts_with(kPrefix) &&
           name.find_first_not_of(kLetters, kPrefix.size()) == std::string_view::npos;
}

// Removes the copy `name` when no saver holds it: it can be locked, and either has been given
// its own mode (its saver had locked it and is gone) or has waited unlocked for too long.
void RemoveIfStale(int folderFd, const std::string& name) {
    CRegularFile copy(folderFd, name, O_RDONLY | O_NOFOLLOW);
    if (!copy.Valid() || Retried([&] { return ::flock(copy.Fd(), LOCK_EX | LOCK_NB); }) != 0)
        return; // in use, or no locks on this file system: it may be alive
    struct stat locked {};
    struct stat named {};
    if (::fstat(copy.Fd(), &locked) != 0 ||
        ((locked.st_mode & 07777) == kUnlockedMode &&
         std::time(nullptr) - locked.st_mtim.tv_sec < kUnlockedFor))
        return;
    // The name must still be the file locked here.
    if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == locked.st_dev && named.st_ino == locked.st_ino)
        ::unlinkat(folderFd, name.c_str(), 0);
}

// Copies left by saves that were killed outright: nothing else could remove them.
void RemoveStaleCopies(int folderFd) {
    const int fd =
        Retried([&] { return ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder)) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && IsCopyName(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : names)
        RemoveIfStale(folderFd, name);
}

} // namespace

CTemporaryCopy::CTemporaryCopy(int folderFd) : m_folderFd(folderFd) {
    RemoveStaleCopies(m_folderFd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_name = RandomName();
        const int fd = Retried([&] {
            return ::openat(m_folderFd, m_name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kUnlockedMode);
        });
        if (fd >= 0) {
            m_file = CRegularFile(fd);
            // Locked until it is renamed or removed, so that no other save takes it for one
            // left by a killed save. A cleaner checking it right now lets go at once; a file
            // system without locks leaves the copy unlocked, and no save there removes copies.
            Retried([&] { return ::flock(fd, LOCK_EX); });
            m_lock = CRegularFile(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
            if (Retried([&] { return ::fchmod(fd, 0600); }) == 0)
                return;
            m_error = errno;
            Discard();
            m_name.clear();
            return;
        }
        m_error = errno;
        if (m_error != EEXIST)
            break;
    }
    m_name.clear();
}

CTemporaryCopy::~CTemporaryCopy() {
    Discard();
}

void CTemporaryCopy::Discard() {
    // Removed while still locked, so that it is never seen unlocked under its name.
    if (!m_replaced && !m_name.empty())
        Retried([&] { return ::unlinkat(m_folderFd, m_name.c_str(), 0); });
    m_file.Close();
    m_lock.Close();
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

CopyResult CTemporaryCopy::AppendFrom(CRegularFile& song, std::int64_t count, std::int64_t start) {
    const CFileSizeSignalIgnored noSignal;
    return CopyRange(song, m_file, start, count, m_error);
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
    m_lock.Close(); // held across the rename: the copy was never unlocked under its own name
    // The song is replaced either way; a failed folder flush changes nothing.
    if (toDisk)
        ::fsync(m_folderFd);
    return true;
}

} // namespace lyrics
