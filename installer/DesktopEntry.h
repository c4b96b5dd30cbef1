#pragma once
// Shortcuts as freedesktop desktop entries.

#include <QString>

struct CShortcut {
    QString target;        // absolute path of the program
    QString linkName;      // shown name, and the file name before ".desktop"
    QString description;   // the entry's comment
    QString workingFolder; // the program's working folder
    QString icon;          // absolute path of an icon file, or empty
    QString categories;    // the menu categories, each ended by ";"
    // The media types the program opens, ";"-ended, e.g. "audio/mpeg;": the file manager's "Open
    // with" then hands it the files as arguments. Empty: the program takes no files.
    QString mimeTypes = {};
    // How it takes them: "%F" any number of files, "%f" one.
    QString fileCode = QStringLiteral("%F");
    // The class of the program's windows (WM_CLASS), by which desktops match them to the entry.
    QString windowClass = {};
};

// The text of the desktop entry for a shortcut.
QByteArray DesktopEntryText(const CShortcut& shortcut);

// The entry's file name: linkName + ".desktop".
QString DesktopEntryFileName(const CShortcut& shortcut);
