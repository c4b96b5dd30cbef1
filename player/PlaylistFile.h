#pragma once
// pl.dat, the playlist kept between runs: for each entry a name line "<name>...</name>" and a path
// line "<path>...</path>", each ended by CR LF, in the file system's encoding. The k-th name line
// and the k-th path line make entry k, wherever they stand. A line that holds neither tag empties
// the list and ends the reading.

#include "player/PlaylistModel.h"

#include <QByteArray>
#include <QString>
#include <vector>

class CPlaylistFile {
public:
    static constexpr int MaxLineBytes = 4095; // a longer line (with its line end) is refused whole

    struct Loaded {
        std::vector<CPlaylistEntry> entries;
        // A line without either tag emptied the list: the file still holds the user's entries.
        bool emptiedByBadLine = false;
    };

    static Loaded Parse(const QByteArray& bytes);
    static QByteArray Compose(const std::vector<CPlaylistEntry>& entries);

    // A file that cannot be read gives an empty list.
    static Loaded Load(const QString& path);
    // Written beside the file and renamed over it, so a crash or a full disk leaves the old list
    // or the new one. With keepOld the file that was there is first copied to path + ".bak".
    static bool Save(const QString& path, const std::vector<CPlaylistEntry>& entries, bool keepOld);
};
