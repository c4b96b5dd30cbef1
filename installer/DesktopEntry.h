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
};

// The text of the desktop entry for a shortcut.
QByteArray DesktopEntryText(const CShortcut& shortcut);

// The entry's file name: linkName + ".desktop".
QString DesktopEntryFileName(const CShortcut& shortcut);
