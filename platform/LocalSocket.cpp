#include "platform/LocalSocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The address of path; false when the path is too long for one.
bool AddressOf(const QByteArray& path, sockaddr_un* address) {
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address->sun_path) {
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

int Remaining(const QDeadlineTimer& deadline) {
    return int(std::min<qint64>(deadline.remainingTime(), 60000));
}

} // namespace

CLocalSocket::CLocalSocket() = default;

CLocalSocket::CLocalSocket(int descriptor, QObject* parent)
    : QObject(parent), m_descriptor(descriptor),
      m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Readable(); });
}

CLocalSocket::~CLocalSocket() {
    m_onEnded = nullptr;
    Close();
}

CLocalSocket::Connect CLocalSocket::ConnectTo(const QString& path, int timeoutMs) {
    Close();
    sockaddr_un address;
    if (!AddressOf(QFile::encodeName(path), &address)) {
        return Connect::Failed;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (descriptor < 0) {
            return Connect::Failed;
        }
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
            0) {
            m_descriptor = descriptor;
            return Connect::Connected;
        }
        const int error = errno;
        ::close(descriptor);
        // A full queue: the listener is there and busy.
        if (error != EAGAIN || deadline.hasExpired()) {
            return error == ECONNREFUSED ? Connect::Refused : Connect::Failed;
        }
        QThread::msleep(10);
    }
}

QByteArray CLocalSocket::ReadLine() {
    const qsizetype end = m_received.indexOf('\n');
    const qsizetype length = end < 0 ? m_received.size() : end + 1;
    QByteArray line = m_received.left(length);
    m_received.remove(0, length);
    return line;
}

bool CLocalSocket::Write(const QByteArray& bytes, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    qsizetype sent = 0;
    while (IsConnected() && sent < bytes.size()) {
        const ssize_t n = ::send(m_descriptor, bytes.constData() + sent,
                                 std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN && !deadline.hasExpired()) {
            pollfd writable{m_descriptor, POLLOUT, 0};
            ::poll(&writable, 1, Remaining(deadline));
            continue;
        }
        Close();
    }
    return sent == bytes.size();
}

bool CLocalSocket::WaitForBytes(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (IsConnected()) {
        pollfd readable{m_descriptor, POLLIN, 0};
        const int ready = ::poll(&readable, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return false;
        }
        const qsizetype before = m_received.size();
        if (!ReadAvailable()) {
            Close();
            return m_received.size() > before;
        }
        if (m_received.size() > before) {
            return true;
        }
    }
    return false;
}

bool CLocalSocket::ReadAvailable() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(m_descriptor, chunk, sizeof chunk, 0);
        if (n > 0) {
            m_received.append(chunk, n);
        } else if (n == 0) {
            return false;
        } else if (errno == EAGAIN) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

void CLocalSocket::Readable() {
    const qsizetype before = m_received.size();
    const bool open = ReadAvailable();
    // The handler may run an event loop, in which the connection can be deleted.
    const QPointer<CLocalSocket> self(this);
    if (m_received.size() > before && m_onBytes) {
        m_onBytes();
    }
    if (self && !open) {
        Close();
    }
}

void CLocalSocket::Close() {
    if (m_descriptor < 0) {
        return;
    }
    // Maybe called from the notifier's own signal: it goes once that has returned.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    ::close(m_descriptor);
    m_descriptor = -1;
    if (m_onEnded) {
        const std::function<void()> ended = std::move(m_onEnded);
        m_onEnded = nullptr;
        ended();
    }
}

CLocalServer::CLocalServer(QObject* parent) : QObject(parent) {}

CLocalServer::~CLocalServer() {
    Close();
}

bool CLocalServer::Listen(const QString& path, Take take) {
    Close();
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address;
    if (!AddressOf(encoded, &address)) {
        return false;
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return false;
    }
    ::unlink(encoded.constData());
    // The folders these sockets live in are the user's alone; the socket is too.
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(encoded.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(descriptor, 50) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    m_path = encoded;
    m_take = std::move(take);
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void CLocalServer::Accept() {
    for (;;) {
        const int connection =
            ::accept4(m_descriptor, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        auto* socket = new CLocalSocket(connection, this);
        if (m_take) {
            m_take(socket);
        }
        if (m_descriptor < 0) {
            return; // the handler closed the listener
        }
    }
}

void CLocalServer::Close() {
    if (m_descriptor < 0) {
        return;
    }
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    ::unlink(m_path.constData());
    m_path.clear();
}
