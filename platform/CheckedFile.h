#pragma once
// The one way the programs write a file of their own (lists, settings, desktop entries, pages):
// the new content goes to a new file beside the old one, every write and the flush are checked,
// and only then is it renamed over the old name. A crash, a full disk or a failing call leaves the
// old file or the new one, and is reported, never taken as success. Reads of such files never
// wait on a FIFO or a device.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

struct CFileWriteResult {
    int error = 0; // errno of the failure; ENXIO: the path is not a regular file; 0: written
    bool Ok() const { return error == 0; }
    // The failure in words, for messages.
    QString Text() const;
};

enum class EFileDurability {
    Synced,  // on the disk before the rename: what the user keeps
    Renamed, // the rename alone: a file made again at every turn, where either version will do
};

enum class EFileLinks {
    // A file the user keeps and may have linked elsewhere (lists, settings): a link to a regular
    // file replaces the file it names.
    Followed,
    // A file the program owns outright (a page made at every line): a link in its place, to
    // anything or nothing, is replaced itself by the new file; nothing is written through it.
    Replaced,
};

// Replaces the file at path with bytes. A link is followed or replaced as links says. A path that
// exists as anything else but a regular file (FIFO, device, folder, or a followed link that names
// none) is left alone (ENXIO). A new file gets newFileMode; a replaced one keeps its mode (and
// owner, where the system allows).
CFileWriteResult WriteFileReplacing(const QByteArray& path, const QByteArray& bytes,
                                    mode_t newFileMode = 0644,
                                    EFileDurability durability = EFileDurability::Synced,
                                    EFileLinks links = EFileLinks::Followed);

// Copies the regular file from over to the same way, with from's permission bits.
CFileWriteResult CopyLocalFileReplacing(const QByteArray& from, const QByteArray& to);

// The whole content of a regular file (through links), read without waiting on anything else.
// nullopt otherwise, with error set to errno: ENXIO for a file that is not regular, EFBIG for one
// over maxBytes.
std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 maxBytes,
                                          int* error = nullptr);
