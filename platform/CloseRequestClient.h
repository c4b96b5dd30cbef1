#pragma once
// The sending side of CCloseRequestServer: finds windows by title and asks them to close.

#include <QString>

class CCloseRequestClient {
public:
    enum Answer { NoWindow, Closed, StayedOpen };

    // Whether a window with this title is listening (stale sockets of dead programs are removed).
    static bool FindWindow(const QString& title);
    // Asks one window with this title to close and waits until it has handled the request
    // (timeoutMs < 0: as long as it takes, e.g. while its user answers a question).
    static Answer SendCloseRequest(const QString& title, int timeoutMs = -1);
};
