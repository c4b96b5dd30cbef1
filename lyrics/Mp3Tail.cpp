#include "lyrics/Mp3Tail.h"

#include "lyrics/ByteSearch.h"
#include "lyrics/LyricsDocument.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lyrics {

namespace {

constexpr std::int64_t kWindow = 64; // the size trailer is searched in this many bytes
constexpr std::size_t kChunk = 1 << 20;

// A file descriptor closed on every path.
class File {
public:
    File(const std::string& path, int flags, mode_t mode = 0)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, mode)) {}
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    int fd() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool Close() {
        if (fd_ < 0)
            return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

    // The size of a regular file, or -1.
    std::int64_t RegularSize() const {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            return -1;
        return st.st_size;
    }

    // Reads up to `count` bytes at `offset`; fewer only at the end of the file or on an error.
    std::string ReadAt(std::int64_t offset, std::size_t count, bool* failed = nullptr) const {
        std::string out(count, '\0');
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd_, out.data() + done, count - done,
                                      static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0 && failed)
                    *failed = true;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        out.resize(done);
        return out;
    }

    bool WriteAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

private:
    int fd_;
};

// Symbolic links are followed, so that the song itself is rewritten and not the link replaced.
std::string Resolve(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// Copies the first `count` bytes of `from` to the end of `to`; stops early at the end of `from`.
bool CopyPrefix(File& from, File& to, std::int64_t count) {
    off_t offset = 0;
    bool kernelCopy = true;
    std::string buffer;
    while (offset < count) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(count - offset, kChunk));
        if (kernelCopy) {
            const ssize_t n = ::copy_file_range(from.fd(), &offset, to.fd(), nullptr, want, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            kernelCopy = false; // file systems without in-kernel copies: read and write
        }
        bool failed = false;
        buffer = from.ReadAt(offset, want, &failed);
        if (failed)
            return false;
        if (buffer.empty())
            return true;
        if (!to.WriteAll(buffer))
            return false;
        offset += static_cast<off_t>(buffer.size());
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    File dir(folder, O_RDONLY | O_DIRECTORY);
    if (dir.valid())
        ::fsync(dir.fd());
}

} // namespace

CTagReading ReadTag(const std::string& path) {
    CTagReading reading;
    File file(path, O_RDONLY);
    const std::int64_t size = file.RegularSize();
    if (size < 0)
        return reading;
    reading.audioLength = size;
    if (size < static_cast<std::int64_t>(kTagRecordSize))
        return reading;
    const std::string record =
        file.ReadAt(size - static_cast<std::int64_t>(kTagRecordSize), kTagRecordSize);
    if (IsTagRecord(record)) {
        reading.tagged = true;
        reading.fields = DecodeTagRecord(record);
        reading.audioLength = size - static_cast<std::int64_t>(kTagRecordSize);
    }
    return reading;
}

CBlockReading ReadBlock(const std::string& path, bool tagged) {
    CBlockReading reading;
    File file(path, O_RDONLY);
    const std::int64_t size = file.RegularSize();
    const std::int64_t tag = tagged ? static_cast<std::int64_t>(kTagRecordSize) : 0;
    if (size < tag + kWindow)
        return reading;
    const std::int64_t blockEnd = size - tag;
    std::string window = file.ReadAt(blockEnd - kWindow, static_cast<std::size_t>(kWindow));
    window.resize(std::min(window.find('\0'), window.size()));
    if (window.find("<size>") == std::string::npos)
        return reading;
    const std::string digits = CutElement(window, "<size>", "</size>");
    const std::int64_t markup = StartTimeValue(digits);
    // The markup must fit between the start of the file and the trailer.
    const std::int64_t room = blockEnd - 13 - static_cast<std::int64_t>(digits.size());
    if (markup < 0 || markup > room)
        return reading;
    const std::int64_t start = room - markup;
    bool failed = false;
    std::string text = file.ReadAt(start, static_cast<std::size_t>(blockEnd - start), &failed);
    if (failed)
        return reading;
    reading.found = true;
    reading.text = std::move(text);
    reading.audioLength = start;
    return reading;
}

std::string TemporaryCopyPath(const std::string& path) {
    return Resolve(path) + "LIRO";
}

bool WriteTaggedCopy(const std::string& path, std::int64_t audioLength, std::string_view markup,
                     std::string_view tagRecord) {
    const std::string song = Resolve(path);
    const std::string copyPath = song + "LIRO";
    if (audioLength < 0)
        return false;
    File source(song, O_RDWR);
    struct stat st {};
    // A file without any write permission counts as read-only, even for the superuser.
    if (!source.valid() || ::fstat(source.fd(), &st) != 0 || !S_ISREG(st.st_mode) ||
        (st.st_mode & 0222) == 0)
        return false;
    ::unlink(copyPath.c_str());
    File copy(copyPath, O_WRONLY | O_CREAT | O_EXCL, st.st_mode & 07777);
    if (!copy.valid())
        return false;
    std::string tail(markup);
    tail += "<size>" + std::to_string(markup.size()) + "</size>";
    tail += tagRecord;
    const bool ok = ::fchmod(copy.fd(), st.st_mode & 07777) == 0 &&
                    CopyPrefix(source, copy, audioLength) && copy.WriteAll(tail) &&
                    ::fdatasync(copy.fd()) == 0 && copy.Close();
    if (!ok) {
        copy.Close();
        ::unlink(copyPath.c_str());
    }
    return ok;
}

bool ReplaceWithCopy(const std::string& path) {
    const std::string song = Resolve(path);
    const std::string copyPath = song + "LIRO";
    if (::rename(copyPath.c_str(), song.c_str()) != 0) {
        ::unlink(copyPath.c_str());
        return false;
    }
    SyncFolderOf(song);
    return true;
}

} // namespace lyrics
