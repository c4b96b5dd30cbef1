// pl.dat as the player reads it, on arbitrary bytes: no crash, no read outside the input, and
// the entries read, written again, read back the same.

#include "fuzz/Require.h"
#include "player/session/PlaylistFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto loaded = CPlaylistFile::Parse(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    std::vector<CPlaylistEntry> fitting;
    for (const CPlaylistEntry& entry : loaded.entries)
        if (CPlaylistFile::Fits(entry))
            fitting.push_back(entry);
    const auto again = CPlaylistFile::Parse(CPlaylistFile::Compose(fitting));
    Require(again.entries.size() == fitting.size() && !again.droppedEntries);
    for (std::size_t i = 0; i < fitting.size(); ++i)
        Require(again.entries[i].name == fitting[i].name &&
                again.entries[i].path == fitting[i].path);
    return 0;
}
