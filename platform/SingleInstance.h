#pragma once
// One running copy of a program per user: a lock file of the given name in the folder that is the
// user's alone (PrivateFolder.h), held while the process lives. The operating system drops the
// lock with the process, and a lock file left by a process that died is taken over; one that
// belongs to another user, or is no regular file, is never honoured. Where no such folder can be
// had, there is no lock, and every start runs.
//
// A later start can hand its arguments to the running copy: the holder listens on a local socket
// beside the lock, name + ".socket", readable by the user alone; either end talks only to a peer
// that runs as the same user. A hand-over is the number of
// arguments and then each argument's length and bytes, every number four bytes, most significant
// first; the holder answers one byte, "k", once its handler has taken them.

#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CLocalServer;
class CLocalSocket;

class CSingleInstance {
public:
    using Take = std::function<void(const QList<QByteArray>& arguments)>;

    explicit CSingleInstance(const QString& name);
    ~CSingleInstance();

    // True when this process now holds the lock (or already held it), or when there is no
    // folder to keep one in; false when another running process of the user's holds it.
    bool Acquire();
    QString LockPath() const { return m_path; }
    QString SocketPath() const { return m_socketPath; }

    // In the holder: later starts' arguments reach take on this thread's event loop. False when
    // the lock is not held or the socket cannot be made.
    bool Listen(Take take);
    // In a later start: hands the arguments to the holder, waiting up to timeoutMs for it to
    // listen and to take them; false when no holder took them.
    bool HandOver(const QList<QByteArray>& arguments, int timeoutMs) const;

    // The bytes of a hand-over, and the arguments of a complete one at the start of bytes
    // (nothing while it is incomplete). A hand-over over MaxBytes is refused.
    static constexpr qsizetype MaxBytes = qsizetype(16) << 20;
    static QByteArray Message(const QList<QByteArray>& arguments);
    static std::optional<QList<QByteArray>> ReadMessage(const QByteArray& bytes);

private:
    void OnConnection(CLocalSocket* socket);

    QString m_path;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<CLocalServer> m_server;
    Take m_take;
};
