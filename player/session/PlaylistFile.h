#pragma once
// pl.dat, the playlist kept between runs: for each entry a name line "<name>...</name>" and a path
// line "<path>...</path>", each ended by CR LF, names and paths as the bytes they are. The k-th
// name line and the k-th path line make entry k, wherever they stand. A line that holds neither
// tag empties the list and ends the reading.
//
// A name or path that a plain line cannot carry (a byte below 0x20, a line end above all, or one of
// the four tags) is written escaped: its opening tag doubled, "<name><name>" or "<path><path>", and
// every '%', '<', '>' and byte below 0x20 of the value as '%' and two hex digits. No list written
// before holds such a line that read back whole: a line loses every tag in it when read, so a name
// or path that began with its own tag never came back as it was written. Every other value is
// written plainly, as it always was, and older players still take an escaped line as a name or a
// path, so the entries stay paired.

#include "platform/CheckedFile.h"
#include "player/session/PlaylistModel.h"

#include <QByteArray>
#include <QString>
#include <vector>

class CPlaylistFile {
public:
    // A longer line, line end included, is refused whole; the lines after it still count.
    static constexpr int MaxLineBytes = 4095;
    // Larger is no list of this program's; it is not read.
    static constexpr qint64 MaxFileBytes = qint64(256) << 20;

    struct Loaded {
        std::vector<CPlaylistEntry> entries;
        // The file held entries that loading left out (a line without either tag emptied the
        // list, or a line was too long): the file is worth more than what was read from it.
        bool droppedEntries = false;
    };

    static Loaded Parse(const QByteArray& bytes);
    static QByteArray Compose(const std::vector<CPlaylistEntry>& entries);
    // Whether the entry's two lines fit the line limit, so that it reads back as it is. A path
    // that does not fit is longer than any path the system opens.
    static bool Fits(const CPlaylistEntry& entry);

    // A file that cannot be read, or is no regular file (a FIFO, a device), gives an empty list.
    static Loaded Load(const QString& path);
    // Replaces the list through the checked writer, so a crash or a full disk leaves the old list
    // or the new one, and a path that is no regular file is left alone. With keepOld the list that
    // was there is first kept as path + ".bak", and an empty list is never written over it.
    static CFileWriteResult Save(const QString& path, const std::vector<CPlaylistEntry>& entries,
                                 bool keepOld);
};
