#pragma once
// The new version of a song, written beside it under a name of its own and then renamed over
// it in one step, or removed.

#include "lyrics/RegularFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lyrics {

class CTemporaryCopy {
public:
    // Creates an empty file (mode 0600) in the folder `folderFd` under a new random name,
    // exclusively: an existing file is never reused. Valid() tells whether that worked. The
    // copy is locked (flock) until it is renamed or removed; copies in the folder that no live
    // process holds, left by saves killed outright, are removed first.
    explicit CTemporaryCopy(int folderFd);
    // Removes the copy unless it replaced the song.
    ~CTemporaryCopy();
    CTemporaryCopy(const CTemporaryCopy&) = delete;
    CTemporaryCopy& operator=(const CTemporaryCopy&) = delete;

    bool Valid() const { return m_file.Valid(); }
    // The errno of the last failure.
    int Error() const { return m_error; }

    // Gives the copy the owner and group of `song` where the system allows (an owner that is
    // not ours is kept only by a privileged saver), then its permission bits.
    bool TakeOwnershipAndMode(const struct stat& song);

    // Appends `count` bytes of `song` from its offset `start` (see CopyRange).
    CopyResult AppendFrom(CRegularFile& song, std::int64_t count, std::int64_t start = 0);
    bool Append(std::string_view bytes);

    // Flushes the copy to the disk and renames it over `name` in the same folder; the folder is
    // flushed too, so that the new name survives a crash. Without toDisk the rename alone makes
    // the change: for files made again and again, where after a crash either version will do.
    bool Replace(const std::string& name, bool toDisk = true);

private:
    // Removes the copy unless it replaced the song, and lets go of it.
    void Discard();

    int m_folderFd;
    std::string m_name;
    CRegularFile m_file;
    CRegularFile m_lock; // a second descriptor of the copy: its lock outlives m_file's close
    int m_error = 0;
    bool m_replaced = false;
};

} // namespace lyrics
