#include "player/session/PlaylistFile.h"

#include "platform/LinePieces.h"

#include <QFile>
#include <cerrno>
#include <optional>

namespace {

struct CTags {
    QByteArray open, close, doubled;
};
const CTags NameTags{"<name>", "</name>", "<name><name>"};
const CTags PathTags{"<path>", "</path>", "<path><path>"};

bool Plain(const QByteArray& value) {
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    for (const CTags* tags : {&NameTags, &PathTags}) {
        if (value.contains(tags->open) || value.contains(tags->close)) {
            return false;
        }
    }
    return true;
}

// Bytes below 0x20, '%', '<' and '>' as %XX; every other byte as it is.
QByteArray Escaped(const QByteArray& value) {
    static const QByteArray kept = [] {
        QByteArray bytes;
        for (int c = 0x20; c < 0x100; ++c) {
            if (c != '%' && c != '<' && c != '>') {
                bytes += static_cast<char>(c);
            }
        }
        return bytes;
    }();
    return value.toPercentEncoding(kept);
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A '%' without two hex digits after it stands for itself (Qt's own decoding would take any two
// bytes after it as digits).
QByteArray Unescaped(const QByteArray& value) {
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const int high = i + 2 < value.size() && value[i] == '%' ? HexValue(value[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(value[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            bytes += value[i];
        }
    }
    return bytes;
}

QByteArray Line(const QByteArray& value, const CTags& tags) {
    return Plain(value) ? tags.open + value + tags.close + "\r\n"
                        : tags.doubled + Escaped(value) + tags.close + "\r\n";
}

// The value of a line of the kind: every tag of the kind removed, as readers always did, and an
// escaped line's value unescaped.
QByteArray Value(const QByteArray& line, const CTags& tags) {
    QByteArray value = line;
    value.replace(tags.open, "").replace(tags.close, "");
    return line.startsWith(tags.doubled) ? Unescaped(value) : value;
}

enum class Kind { Name, Path, Other };

Kind KindOf(const CTextLine& line) {
    if (line.text.contains(NameTags.open)) {
        return Kind::Name;
    }
    return line.text.contains(PathTags.open) ? Kind::Path : Kind::Other;
}

} // namespace

CPlaylistFile::Loaded CPlaylistFile::Parse(const QByteArray& bytes) {
    Loaded loaded;
    // A refused line keeps its place among the lines of its kind, so the entries after it pair
    // as they were written; its entry is left out.
    std::vector<std::optional<QByteArray>> names, paths;
    const std::vector<CTextLine> lines = SplitTextLines(bytes, MaxLineBytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].tooLong) {
            // Its kind is the one behind: the line its entry still lacks. With as many names as
            // paths so far, the next readable line tells which of the pair this one began.
            bool isPath = names.size() > paths.size();
            if (names.size() == paths.size()) {
                size_t next = i + 1;
                while (next < lines.size() && lines[next].tooLong) {
                    ++next;
                }
                isPath = next < lines.size() && KindOf(lines[next]) == Kind::Name;
            }
            (isPath ? paths : names).push_back(std::nullopt);
            loaded.droppedEntries = true;
            continue;
        }
        switch (KindOf(lines[i])) {
        case Kind::Name:
            names.push_back(Value(lines[i].text, NameTags));
            break;
        case Kind::Path:
            paths.push_back(Value(lines[i].text, PathTags));
            break;
        case Kind::Other:
            loaded.droppedEntries = true;
            return loaded;
        }
    }
    // Entries are the name lines; a name without its path line gets an empty path.
    loaded.entries.reserve(names.size());
    for (size_t k = 0; k < names.size(); ++k) {
        const bool hasPath = k < paths.size();
        if (!names[k] || (hasPath && !paths[k])) {
            continue;
        }
        loaded.entries.push_back({*names[k], hasPath ? *paths[k] : QByteArray()});
    }
    return loaded;
}

QByteArray CPlaylistFile::Compose(const std::vector<CPlaylistEntry>& entries) {
    QByteArray bytes;
    for (const CPlaylistEntry& entry : entries) {
        bytes += Line(entry.name, NameTags);
        bytes += Line(entry.path, PathTags);
    }
    return bytes;
}

bool CPlaylistFile::Fits(const CPlaylistEntry& entry) {
    return Line(entry.name, NameTags).size() <= MaxLineBytes &&
           Line(entry.path, PathTags).size() <= MaxLineBytes;
}

CPlaylistFile::Loaded CPlaylistFile::Load(const QString& path) {
    const std::optional<QByteArray> bytes = ReadRegularFile(QFile::encodeName(path), MaxFileBytes);
    return bytes ? Parse(*bytes) : Loaded();
}

CFileWriteResult CPlaylistFile::Save(const QString& path,
                                     const std::vector<CPlaylistEntry>& entries, bool keepOld) {
    const QByteArray target = QFile::encodeName(path);
    if (keepOld) {
        int error = 0;
        const std::optional<QByteArray> old = ReadRegularFile(target, MaxFileBytes, &error);
        if (!old && error != ENOENT) {
            return {error};
        }
        if (old) {
            if (entries.empty()) {
                // An empty list would only cover the entries this run could not read.
                return {};
            }
            const CFileWriteResult kept = WriteFileReplacing(target + ".bak", *old);
            if (!kept.Ok()) {
                // Writing now would lose the list that could not be read back.
                return kept;
            }
        }
    }
    return WriteFileReplacing(target, Compose(entries));
}
