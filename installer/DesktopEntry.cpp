#include "installer/DesktopEntry.h"

namespace {

// A value of type string: backslash and line ends escaped.
QString EscapeString(QString value) {
    value.replace('\\', QStringLiteral("\\\\"));
    value.replace('\n', QStringLiteral("\\n"));
    value.replace('\r', QStringLiteral("\\r"));
    value.replace('\t', QStringLiteral("\\t"));
    return value;
}

// One argument of Exec, quoted only when it holds a character the entry's format reserves: some
// launchers (xdg-open outside the big desktops) take a quoted program path as it stands, quotes
// and all. Inside quotes ", `, $ and \ take a backslash; "%" is doubled so that it is not read as
// a field code. The string escaping comes on top of that.
QString QuoteArgument(const QString& argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    QString quoted;
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || reserved.contains(c);
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return needsQuotes ? '"' + quoted + '"' : quoted;
}

} // namespace

QByteArray DesktopEntryText(const CShortcut& shortcut) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
    text += "Name=" + EscapeString(shortcut.linkName) + "\n";
    // A comment that only repeats the name tells nothing; the entry's checkers warn about it.
    if (shortcut.description != shortcut.linkName)
        text += "Comment=" + EscapeString(shortcut.description) + "\n";
    text += "Exec=" + EscapeString(QuoteArgument(shortcut.target)) +
            (shortcut.mimeTypes.isEmpty() ? QString() : ' ' + shortcut.fileCode) + "\n";
    text += "Path=" + EscapeString(shortcut.workingFolder) + "\n";
    if (!shortcut.icon.isEmpty())
        text += "Icon=" + EscapeString(shortcut.icon) + "\n";
    if (!shortcut.mimeTypes.isEmpty())
        text += "MimeType=" + EscapeString(shortcut.mimeTypes) + "\n";
    text += QStringLiteral("Terminal=false\n");
    if (!shortcut.windowClass.isEmpty())
        text += "StartupWMClass=" + EscapeString(shortcut.windowClass) + "\n";
    text += "Categories=" + EscapeString(shortcut.categories) + "\n";
    return text.toUtf8();
}

QString DesktopEntryFileName(const CShortcut& shortcut) {
    return shortcut.linkName + QStringLiteral(".desktop");
}
