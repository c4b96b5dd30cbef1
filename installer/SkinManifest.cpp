#include "installer/SkinManifest.h"

#include "platform/LinePieces.h"

#include <QList>

namespace {
constexpr qsizetype LineLimit = 4095;
} // namespace

std::vector<QByteArray> SkinManifestNames(const QByteArray& content) {
    std::vector<QByteArray> names = LinePieces(content, LineLimit);
    for (QByteArray& name : names)
        name.replace("\r\n", "");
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
