/*
 * Writes and reads the text of the uninstaller's list. The first stage composes it, and the second
 * parses it back into entries in file order, which is also the order of removal.
 */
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

CRemovalList ParseRemovalList(const QByteArray& content) {
    CRemovalList list;
    const std::vector<CTextLine> lines = SplitTextLines(content, LineLimit);
    for (size_t i = 0; i < lines.size(); ++i) {
        const CTextLine& line = lines[i];
        // Tested before the tags, so an overlong line is reported and passed over even when it
        // holds none, instead of ending the list.
        if (line.tooLong) {
            list.refused.append(
                QStringLiteral("%1번째 줄 (%2바이트보다 긴 줄)").arg(i + 1).arg(LineLimit));
        } else if (line.text.contains("<file>")) {
            list.entries.push_back({false, Strip(line.text, "<file>", "</file>")});
        } else if (line.text.contains("<dir>")) {
            list.entries.push_back({true, Strip(line.text, "<dir>", "</dir>")});
        } else {
            // With a file line, an empty line and a folder line, only the file becomes an entry.
            break;
        }
    }
    return list;
}
