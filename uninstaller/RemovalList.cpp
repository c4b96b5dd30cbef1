#include "uninstaller/RemovalList.h"

#include "platform/LinePieces.h"
#include "platform/SuiteLayout.h"

namespace {
constexpr qsizetype LineLimit = 4095;

QByteArray Strip(QByteArray line, const char* open, const char* close) {
    return line.replace(open, "").replace(close, "");
}

} // namespace

QByteArray ComposeRemovalList(const QByteArray& desktop, const QByteArray& systemLibraries,
                              const QByteArray& installFolder, const QByteArray& applications) {
    using namespace SuiteLayout;
    return "<file>" + desktop + '/' + DesktopEntry + "</file>\r\n" + "<file>" + systemLibraries +
           '/' + EngineLibrary + "</file>\r\n" + "<dir>" + installFolder + "</dir>\r\n" + "<dir>" +
           applications + '/' + FolderName + "</dir>\r\n";
}

std::vector<CRemovalEntry> ParseRemovalList(const QByteArray& content) {
    std::vector<CRemovalEntry> entries;
    for (const CTextLine& piece : SplitTextLines(content, LineLimit)) {
        const QByteArray& line = piece.text;
        if (piece.tooLong)
            continue; // names no path this list can hold
        if (line.contains("<file>"))
            entries.push_back({false, Strip(line, "<file>", "</file>")});
        else if (line.contains("<dir>"))
            entries.push_back({true, Strip(line, "<dir>", "</dir>")});
        else
            break;
    }
    return entries;
}
