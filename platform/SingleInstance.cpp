#include "platform/SingleInstance.h"

#include "platform/PrivateFolder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void AppendNumber(QByteArray& bytes, quint32 value) {
    char raw[4];
    qToBigEndian(value, raw);
    bytes.append(raw, 4);
}

} // namespace

CSingleInstance::CSingleInstance(const QString& name) {
    const QString folder = PrivateFolder();
    if (folder.isEmpty()) {
        return;
    }
    m_path = folder + '/' + name + QStringLiteral(".lock");
    m_socketPath = folder + '/' + name + QStringLiteral(".socket");
    m_lock = std::make_unique<QLockFile>(m_path);
    // Only a dead owner makes a lock stale; a long-running player keeps its lock however old.
    m_lock->setStaleLockTime(0);
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::Acquire() {
    if (!m_lock) {
        return true;
    }
    if (m_lock->isLocked()) {
        return true;
    }
    // Only the user (or the superuser) can put a file in the folder; a lock that is not the
    // user's own regular file is no lock of this program's.
    struct stat status {};
    const QByteArray path = QFile::encodeName(m_path);
    if (::lstat(path.constData(), &status) == 0 &&
        (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid())) {
        ::unlink(path.constData());
    }
    return m_lock->tryLock(0);
}

QByteArray CSingleInstance::Message(const QList<QByteArray>& arguments) {
    QByteArray bytes;
    AppendNumber(bytes, quint32(arguments.size()));
    for (const QByteArray& argument : arguments) {
        AppendNumber(bytes, quint32(argument.size()));
        bytes += argument;
    }
    return bytes;
}

std::optional<QList<QByteArray>> CSingleInstance::ReadMessage(const QByteArray& bytes) {
    qsizetype at = 0;
    const auto number = [&](quint32& value) {
        if (bytes.size() - at < 4) {
            return false;
        }
        value = qFromBigEndian<quint32>(bytes.constData() + at);
        at += 4;
        return true;
    };
    quint32 count = 0;
    if (!number(count)) {
        return std::nullopt;
    }
    QList<QByteArray> arguments;
    for (quint32 i = 0; i < count; ++i) {
        quint32 size = 0;
        if (!number(size) || bytes.size() - at < qsizetype(size)) {
            return std::nullopt;
        }
        arguments.append(bytes.mid(at, size));
        at += size;
    }
    return arguments;
}

bool CSingleInstance::Listen(Take take) {
    if (!m_lock || !m_lock->isLocked()) {
        return false;
    }
    m_take = std::move(take);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours: a socket under the name was left by a holder that died.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        m_server.reset();
        return false;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                     [this] { OnConnection(); });
    return true;
}

void CSingleInstance::OnConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            const QByteArray bytes = socket->peek(socket->bytesAvailable());
            if (bytes.size() > MaxBytes) {
                socket->abort();
                return;
            }
            const std::optional<QList<QByteArray>> arguments = ReadMessage(bytes);
            if (!arguments) {
                return; // more is on its way
            }
            socket->readAll();
            m_take(*arguments);
            // Out at once: the answer must not wait for the event loop's next turn, which a
            // long operation after this one could hold up past the sender's patience.
            socket->write("k");
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

bool CSingleInstance::HandOver(const QList<QByteArray>& arguments, int timeoutMs) const {
    if (m_socketPath.isEmpty()) {
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The holder may still be starting: it listens once its window stands.
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            break;
        }
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    // The files a user plays are told to no one else.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    socket.write(Message(arguments));
    while (socket.bytesAvailable() == 0) {
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState ||
            !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return socket.bytesAvailable() > 0 && socket.read(1) == "k";
        }
    }
    return socket.read(1) == "k";
}
