#pragma once
// Shortcuts as freedesktop desktop entries.

#include <QString>

struct CShortcut {
    QString target;        // absolute path of the program
    QString linkName;      // shown name, and the file name before ".desktop"
    QString description;   // the entry's comment
    QString workingFolder; // the program's working folder
    QString icon;          // absolute path of an icon file, or empty
    // The media types the program opens, ";"-ended, e.g. "audio/mpeg;": the file manager's "Open
    // with" then hands it the files as arguments (%F). Empty: the program takes no files.
    QString mimeTypes = {};
};

// The text of the desktop entry for a shortcut.
QByteArray DesktopEntryText(const CShortcut& shortcut);

// Writes linkName + ".desktop" into folder, executable so that file managers launch it.
// Returns the file's path, or an empty text when it could not be written.
QString CreateShortcut(const CShortcut& shortcut, const QString& folder);
