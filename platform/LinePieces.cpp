#include "platform/LinePieces.h"

#include <algorithm>

std::vector<QByteArray> LinePieces(const QByteArray& content, qsizetype limit) {
    std::vector<QByteArray> pieces;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype newline = content.indexOf('\n', start);
        const qsizetype end = newline < 0 ? content.size() : newline + 1;
        pieces.push_back(content.mid(start, std::min(end - start, limit)));
        start += pieces.back().size();
    }
    return pieces;
}
