/*
 * Splits bytes into lines, each search for a line feed starting where the last line ended.
 */
#include "platform/LinePieces.h"

#include <cstring>

std::vector<CTextLine> SplitTextLines(const QByteArray& content, qsizetype limit) {
    std::vector<CTextLine> lines;
    const char* const begin = content.constData();
    const char* const end = begin + content.size();
    for (const char* start = begin; start < end;) {
        const auto* newline =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        const char* const next = newline ? newline + 1 : end;
        CTextLine line;
        // The line end counts too: with a limit of 5, "abc\r\n" fits and "abcd\r\n" is refused.
        if (next - start > limit) {
            line.tooLong = true;
        } else {
            const char* textEnd = newline ? newline : end;
            // A carriage return without a line feed after it stays in the text.
            if (newline && textEnd > start && textEnd[-1] == '\r')
                --textEnd;
            line.text = QByteArray(start, textEnd - start);
        }
        lines.push_back(std::move(line));
        start = next;
    }
    return lines;
}
