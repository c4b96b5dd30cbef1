#pragma once
// What the programs ask of the desktop shell.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

class CShellActions {
public:
    // Opens a web page (or local page) in the user's browser; false when nothing could open it.
    static bool OpenPage(const QUrl& address);
    // Starts a program on its own with the given working folder; nothing waits for it. False when
    // it could not be started. Everything is the file system's bytes and reaches the program as
    // they are (a song's path need not be UTF-8); a program without a slash is looked up on PATH.
    static bool StartProgram(const QByteArray& program, const QList<QByteArray>& arguments,
                             const QByteArray& folder);
    // A page that ships inside the program, copied to the user's cache folder for the browser;
    // empty when the copy cannot be made.
    static QUrl BundledPage(const QString& resource, const QString& fileName);
};
