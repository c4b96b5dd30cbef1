#pragma once
// What the programs ask of the desktop shell.

#include <QUrl>

class CShellActions {
public:
    // Opens a web page (or local page) in the user's browser; false when nothing could open it.
    static bool OpenPage(const QUrl& address);
};
