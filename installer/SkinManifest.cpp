/*
 * Splits skin.dat into length-limited lines and judges names by their text alone.
 */
#include "installer/SkinManifest.h"

#include <QList>

namespace {
constexpr qsizetype LineLimit = 4095;
} // namespace

std::vector<CTextLine> SkinManifestLines(const QByteArray& content) {
    return SplitTextLines(content, LineLimit);
}

bool IsInsideFolder(const QByteArray& name) {
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    // Whole parts are compared: "a..b" passes, "Skins/../../x" does not.
    for (const QByteArray& part : name.split('/')) {
        if (part == "..")
            return false;
    }
    return true;
}
