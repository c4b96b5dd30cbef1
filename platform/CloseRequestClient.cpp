#include "platform/CloseRequestClient.h"

#include "platform/CloseRequestServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>

namespace {

// Connects to the first live socket of a window with this title; removes dead ones on the way.
bool ConnectToWindow(const QString& title, QLocalSocket& socket) {
    const QString path = CCloseRequestServer::SocketFolder();
    if (path.isEmpty()) {
        return false;
    }
    const QDir folder(path);
    const QStringList names = folder.entryList({CCloseRequestServer::SocketPrefix(title) + "*"},
                                               QDir::System | QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        socket.connectToServer(path);
        if (socket.waitForConnected(1000)) {
            return true;
        }
        socket.abort();
        if (socket.error() == QLocalSocket::ConnectionRefusedError) {
            QFile::remove(path);
        }
    }
    return false;
}

} // namespace

bool CCloseRequestClient::FindWindow(const QString& title) {
    QLocalSocket socket;
    const bool found = ConnectToWindow(title, socket);
    socket.abort();
    return found;
}

CCloseRequestClient::Answer CCloseRequestClient::SendCloseRequest(const QString& title,
                                                                  int timeoutMs) {
    QLocalSocket socket;
    if (!ConnectToWindow(title, socket)) {
        return NoWindow;
    }
    socket.write("close\n");
    socket.flush();
    QElapsedTimer clock;
    clock.start();
    while (!socket.canReadLine()) {
        const int left = timeoutMs < 0 ? 1000 : timeoutMs - static_cast<int>(clock.elapsed());
        if (timeoutMs >= 0 && left <= 0) {
            return StayedOpen;
        }
        if (!socket.waitForReadyRead(left) && socket.state() != QLocalSocket::ConnectedState) {
            // The program went away while handling the request: its window is gone.
            return socket.canReadLine() ? (socket.readLine() == "closed\n" ? Closed : StayedOpen)
                                        : Closed;
        }
    }
    return socket.readLine() == "closed\n" ? Closed : StayedOpen;
}
