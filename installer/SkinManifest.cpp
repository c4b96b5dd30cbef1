#include "installer/SkinManifest.h"

#include <QList>

namespace {
constexpr qsizetype LineLimit = 4095;
} // namespace

std::vector<QByteArray> SkinManifestNames(const QByteArray& content) {
    std::vector<QByteArray> names;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype newline = content.indexOf('\n', start);
        const qsizetype end = newline < 0 ? content.size() : newline + 1;
        const qsizetype length = std::min(end - start, LineLimit);
        QByteArray line = content.mid(start, length);
        line.replace("\r\n", "");
        names.push_back(line);
        start += length;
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
