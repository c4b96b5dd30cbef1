#pragma once
// An open regular file, read and written through its descriptor. Opening never blocks on a
// special file (a FIFO, a device): the path is opened once without blocking, the descriptor is
// checked, and only a regular file is kept.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace lyrics {

class CRegularFile {
public:
    CRegularFile() = default;
    // Opens `path` relative to the folder `folderFd` (AT_FDCWD: the working folder) with
    // `flags` (O_RDONLY or O_RDWR, more flags allowed). On failure Error() tells why: the
    // open's errno, EISDIR for a folder, ENXIO for any other file that is not regular.
    CRegularFile(int folderFd, const std::string& path, int flags);
    // Takes over an open descriptor (of any kind; nothing is checked).
    explicit CRegularFile(int fd) : m_fd(fd) {}
    ~CRegularFile() { Close(); }
    CRegularFile(CRegularFile&& other) noexcept;
    CRegularFile& operator=(CRegularFile&& other) noexcept;

    bool Valid() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    int Error() const { return m_error; }
    // The status taken when the file was opened.
    const struct stat& Status() const { return m_status; }
    // Hands the descriptor to the caller, who closes it.
    int Release();
    // Closes the descriptor; false (and Error() set) when the close reports an error, which
    // on some file systems is the first word of a failed write.
    bool Close();

    // Reads `count` bytes at `offset` into `out`, fewer only where the file ends. False on a
    // read error (Error() set). Interrupted and short reads are resumed.
    bool ReadAt(std::int64_t offset, std::size_t count, std::string& out);
    // The same into a buffer the caller holds: `done` bytes of `out` are filled.
    bool ReadInto(std::int64_t offset, std::span<char> out, std::size_t& done);
    // Writes all of `bytes` at the current position; false on an error (Error() set).
    bool WriteAll(std::string_view bytes);

private:
    int m_fd = -1;
    int m_error = 0;
    struct stat m_status {};
};

enum class CopyResult { All, SourceEnded, ReadError, WriteError };

// Appends `count` bytes of `from`, from its offset `start`, to `to` at its position, inside the
// kernel where the file system can (which also clones blocks where it can share them); `error`
// gets the errno of a failure. SourceEnded: `from` holds fewer bytes.
CopyResult CopyRange(CRegularFile& from, CRegularFile& to, std::int64_t start, std::int64_t count,
                     int& error);

} // namespace lyrics
