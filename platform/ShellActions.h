#pragma once
// What the programs ask of the desktop shell.

#include <QString>
#include <QStringList>
#include <QUrl>

class CShellActions {
public:
    // Opens a web page (or local page) in the user's browser; false when nothing could open it.
    static bool OpenPage(const QUrl& address);
    // Starts a program on its own with the given working folder; nothing waits for it. False when
    // it could not be started.
    static bool StartProgram(const QString& program, const QStringList& arguments,
                             const QString& folder);
    // A page that ships inside the program, copied to the user's cache folder for the browser;
    // empty when the copy cannot be made.
    static QUrl BundledPage(const QString& resource, const QString& fileName);
};
