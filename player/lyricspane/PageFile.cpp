/*
 * Copies the page's bytes for the shared file writer and reduces its result to a bool.
 */
#include "player/lyricspane/PageFile.h"

#include "platform/CheckedFile.h"

bool WritePageReplacing(const QByteArray& path, std::string_view content) {
    return WriteFileReplacing(path, QByteArray(content.data(), qsizetype(content.size())), 0644,
                              EFileDurability::Renamed, EFileLinks::Replaced)
        .Ok();
}
