#include "installer/DesktopEntry.h"

#include <QFile>
#include <QSaveFile>

namespace {

// A value of type string: backslash and line ends escaped.
QString EscapeString(QString value) {
    value.replace('\\', QStringLiteral("\\\\"));
    value.replace('\n', QStringLiteral("\\n"));
    value.replace('\r', QStringLiteral("\\r"));
    value.replace('\t', QStringLiteral("\\t"));
    return value;
}

// One quoted argument of Exec: inside the quotes ", `, $ and \ take a backslash; "%" is doubled
// so that it is not read as a field code. The string escaping comes on top of that.
QString QuoteArgument(QString argument) {
    QString quoted;
    for (const QChar c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
        if (c == '%')
            quoted += '%';
    }
    return '"' + quoted + '"';
}

} // namespace

QByteArray DesktopEntryText(const CShortcut& shortcut) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
    text += "Name=" + EscapeString(shortcut.linkName) + "\n";
    // A comment that only repeats the name tells nothing; the entry's checkers warn about it.
    if (shortcut.description != shortcut.linkName)
        text += "Comment=" + EscapeString(shortcut.description) + "\n";
    text += "Exec=" + EscapeString(QuoteArgument(shortcut.target)) +
            (shortcut.mimeTypes.isEmpty() ? QString() : QStringLiteral(" %F")) + "\n";
    text += "Path=" + EscapeString(shortcut.workingFolder) + "\n";
    if (!shortcut.icon.isEmpty())
        text += "Icon=" + EscapeString(shortcut.icon) + "\n";
    if (!shortcut.mimeTypes.isEmpty())
        text += "MimeType=" + EscapeString(shortcut.mimeTypes) + "\n";
    text += QStringLiteral("Terminal=false\nCategories=AudioVideo;Audio;\n");
    return text.toUtf8();
}

QString CreateShortcut(const CShortcut& shortcut, const QString& folder) {
    const QString path = folder + '/' + shortcut.linkName + QStringLiteral(".desktop");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(DesktopEntryText(shortcut)) < 0)
        return {};
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return file.commit() ? path : QString();
}
