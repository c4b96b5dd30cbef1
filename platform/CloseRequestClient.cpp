#include "platform/CloseRequestClient.h"

#include "platform/CloseRequestServer.h"
#include "platform/LocalSocket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

// Connects to the first live socket of a window with this title; removes dead ones on the way.
bool ConnectToWindow(const QString& title, CLocalSocket& socket) {
    const QString path = CCloseRequestServer::SocketFolder();
    if (path.isEmpty()) {
        return false;
    }
    const QDir folder(path);
    const QStringList names = folder.entryList({CCloseRequestServer::SocketPrefix(title) + "*"},
                                               QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        switch (socket.ConnectTo(path, 1000)) {
        case CLocalSocket::Connect::Connected:
            return true;
        case CLocalSocket::Connect::Refused:
            QFile::remove(path);
            break;
        case CLocalSocket::Connect::Failed:
            break;
        }
    }
    return false;
}

} // namespace

bool CCloseRequestClient::FindWindow(const QString& title) {
    CLocalSocket socket;
    return ConnectToWindow(title, socket);
}

CCloseRequestClient::Answer CCloseRequestClient::SendCloseRequest(const QString& title,
                                                                  int timeoutMs) {
    CLocalSocket socket;
    if (!ConnectToWindow(title, socket)) {
        return NoWindow;
    }
    socket.Write("close\n", 1000);
    QElapsedTimer clock;
    clock.start();
    while (!socket.CanReadLine()) {
        const int left = timeoutMs < 0 ? 1000 : timeoutMs - static_cast<int>(clock.elapsed());
        if (timeoutMs >= 0 && left <= 0) {
            return StayedOpen;
        }
        if (!socket.WaitForBytes(left) && !socket.IsConnected()) {
            // The program went away while handling the request: its window is gone.
            return socket.CanReadLine() ? (socket.ReadLine() == "closed\n" ? Closed : StayedOpen)
                                        : Closed;
        }
    }
    return socket.ReadLine() == "closed\n" ? Closed : StayedOpen;
}
