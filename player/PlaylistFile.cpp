#include "player/PlaylistFile.h"

#include "platform/CheckedFile.h"
#include "platform/LinePieces.h"
#include "platform/LocalPath.h"

#include <QFile>
#include <QSaveFile>

namespace {

QByteArray Without(QByteArray line, std::initializer_list<const char*> parts) {
    for (const char* part : parts) {
        line.replace(part, "");
    }
    return line;
}

} // namespace

CPlaylistFile::Loaded CPlaylistFile::Parse(const QByteArray& bytes) {
    Loaded loaded;
    std::vector<QByteArray> names, paths;
    for (const CTextLine& piece : SplitTextLines(bytes, MaxLineBytes)) {
        const QByteArray& line = piece.text;
        if (piece.tooLong) {
            continue; // holds no name or path this list can keep
        }
        if (line.contains("<name>")) {
            names.push_back(Without(line, {"<name>", "</name>"}));
        } else if (line.contains("<path>")) {
            paths.push_back(Without(line, {"<path>", "</path>"}));
        } else {
            names.clear();
            paths.clear();
            loaded.emptiedByBadLine = true;
            break;
        }
    }
    // Entries are the name lines; a name without its path line gets an empty path.
    loaded.entries.reserve(names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        loaded.entries.push_back(
            {QFile::decodeName(names[k]), k < paths.size() ? paths[k] : QByteArray()});
    }
    return loaded;
}

QByteArray CPlaylistFile::Compose(const std::vector<CPlaylistEntry>& entries) {
    QByteArray bytes;
    for (const CPlaylistEntry& entry : entries) {
        bytes += "<name>" + QFile::encodeName(entry.displayName) + "</name>\r\n";
        bytes += "<path>" + entry.path + "</path>\r\n";
    }
    return bytes;
}

CPlaylistFile::Loaded CPlaylistFile::Load(const QString& path) {
    // A FIFO or a device under the name is never waited on.
    QFile file(path);
    if (!CanReadLocalFile(QFile::encodeName(path)) || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return Parse(file.readAll());
}

bool CPlaylistFile::Save(const QString& path, const std::vector<CPlaylistEntry>& entries,
                         bool keepOld) {
    const QByteArray target = QFile::encodeName(path);
    if (keepOld && QFile::exists(path) && !CopyLocalFileReplacing(target, target + ".bak").Ok()) {
        // Writing now would lose the list that could not be read back.
        return false;
    }
    QSaveFile file(path);
    const QByteArray bytes = Compose(entries);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
