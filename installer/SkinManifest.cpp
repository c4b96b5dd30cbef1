#include "installer/SkinManifest.h"

#include "platform/LinePieces.h"

#include <QList>

namespace {
constexpr qsizetype LineLimit = 4095;
} // namespace

std::vector<QByteArray> SkinManifestNames(const QByteArray& content) {
    std::vector<QByteArray> names;
    for (CTextLine& line : SplitTextLines(content, LineLimit)) {
        if (!line.tooLong)
            names.push_back(std::move(line.text));
    }
    return names;
}

bool IsInsideFolder(const QByteArray& name) {
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    for (const QByteArray& part : name.split('/')) {
        if (part == "..")
            return false;
    }
    return true;
}
