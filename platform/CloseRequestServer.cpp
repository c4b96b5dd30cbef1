#include "platform/CloseRequestServer.h"

#include "platform/LocalSocket.h"
#include "platform/PrivateFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUrl>

namespace {
constexpr char Request[] = "close\n";
} // namespace

QString CCloseRequestServer::SocketFolder() {
    const QString folder = PrivateFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/voxliro-close");
}

QString CCloseRequestServer::SocketPrefix(const QString& title) {
    // Socket paths may not pass 107 bytes: a long title (Hangul takes nine bytes a letter once
    // encoded) is named by a digest instead.
    const QByteArray encoded = QUrl::toPercentEncoding(title);
    if (encoded.size() <= 32) {
        return QString::fromLatin1(encoded) + QLatin1Char('.');
    }
    const QByteArray digest =
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("~") + QString::fromLatin1(digest) + QLatin1Char('.');
}

CCloseRequestServer::CCloseRequestServer(const QString& title, std::function<bool()> closePath,
                                         QObject* parent)
    : QObject(parent), m_closePath(std::move(closePath)), m_server(new CLocalServer(this)) {
    const QString folder = SocketFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return; // no folder of the user's alone: no close requests
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // One socket per window: the process id and a count of the windows this program made.
    static int windows = 0;
    const QString path = folder + QLatin1Char('/') + SocketPrefix(title) +
                         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.') +
                         QString::number(++windows);
    // A socket left by a dead program that had the same process id is replaced.
    m_server->Listen(path, [this](CLocalSocket* socket) { OnConnection(socket); });
}

CCloseRequestServer::~CCloseRequestServer() {
    m_server->Close();
}

bool CCloseRequestServer::IsListening() const {
    return m_server->IsListening();
}

void CCloseRequestServer::OnConnection(CLocalSocket* socket) {
    socket->OnEnded([socket] { socket->deleteLater(); });
    socket->OnBytes([this, socket] { OnRequest(socket); });
}

void CCloseRequestServer::OnRequest(CLocalSocket* socket) {
    if (!socket->CanReadLine()) {
        if (socket->Received().size() > 64) {
            socket->Close(); // not a request of ours
        }
        return;
    }
    const QByteArray line = socket->ReadLine();
    if (line != Request) {
        socket->Close();
        return;
    }
    // The close path may ask the user and run an event loop; the socket may go meanwhile.
    QPointer<CLocalSocket> client(socket);
    const bool closed = m_closePath();
    if (!client) {
        return;
    }
    client->Write(closed ? "closed\n" : "open\n", CLocalSocket::AnswerMs);
    client->Close();
}
