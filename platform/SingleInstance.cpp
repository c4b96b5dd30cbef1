#include "platform/SingleInstance.h"

#include "platform/PrivateFolder.h"

#include "platform/LocalSocket.h"

#include <QDeadlineTimer>
#include <QFile>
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

// {"a", "bc"} becomes 15 bytes: the count 2, then length 1 and "a", then length 2 and "bc". An
// empty list is four zero bytes and reads back as an empty list.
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
    // Moves on only when four bytes are left, so at never passes the end.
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
        // Checked before mid, which would quietly return a shorter argument.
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
    m_server = std::make_unique<CLocalServer>();
    // The lock is ours: a socket under the name was left by a holder that died, and is replaced.
    if (!m_server->Listen(m_socketPath, [this](CLocalSocket* socket) { OnConnection(socket); })) {
        m_server.reset();
        return false;
    }
    return true;
}

void CSingleInstance::OnConnection(CLocalSocket* socket) {
    socket->OnEnded([socket] { socket->deleteLater(); });
    if (!PeerIsThisUser(socket->Descriptor())) {
        socket->Close();
        return;
    }
    socket->OnBytes([this, socket] {
        const QByteArray& bytes = socket->Received();
        if (bytes.size() > MaxBytes) {
            socket->Close();
            return;
        }
        const std::optional<QList<QByteArray>> arguments = ReadMessage(bytes);
        if (!arguments) {
            return; // more is on its way
        }
        socket->TakeAll();
        m_take(*arguments);
        // Out at once: the answer must not wait for the event loop's next turn, which a
        // long operation after this one could hold up past the sender's patience.
        socket->Write("k", CLocalSocket::AnswerMs);
        socket->Close();
    });
}

bool CSingleInstance::HandOver(const QList<QByteArray>& arguments, int timeoutMs) const {
    if (m_socketPath.isEmpty()) {
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    CLocalSocket socket;
    // The holder may still be starting: it listens once its window stands.
    while (socket.ConnectTo(m_socketPath, int(deadline.remainingTime())) !=
           CLocalSocket::Connect::Connected) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(50);
    }
    // The files a user plays are told to no one else.
    if (!PeerIsThisUser(socket.Descriptor())) {
        return false;
    }
    socket.Write(Message(arguments), int(deadline.remainingTime()));
    while (socket.Received().isEmpty()) {
        if (deadline.hasExpired() || !socket.IsConnected() ||
            !socket.WaitForBytes(int(deadline.remainingTime()))) {
            break;
        }
    }
    return socket.Received().startsWith('k');
}
