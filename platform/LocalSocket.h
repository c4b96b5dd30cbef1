#pragma once
// A local stream socket (AF_UNIX) between the suite's own programs: a listener at a path that
// only the user may use, and a connection that buffers what it receives. Enough for the short
// messages of a single instance's hand-over and of close requests, and made on the system's
// sockets: the toolkit's network library brought a dozen libraries (Kerberos, proxy resolution)
// into every program's start for this alone.
//
// On the listening side everything happens on the owner's event loop: a connection is offered
// to the listener's handler, and a connection tells of bytes and of its end through its
// handlers. On the connecting side the calls wait, up to the time given.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

class CLocalSocket : public QObject {
public:
    enum class Connect { Connected, Refused, Failed };
    // How long a listener waits to hand its short answer to a connection whose queue is full.
    static constexpr int AnswerMs = 1000;

    // Not connected; ConnectTo connects it.
    CLocalSocket();
    // A connection the listener accepted (non-blocking, close-on-exec), watched on this
    // thread's event loop.
    CLocalSocket(int descriptor, QObject* parent);
    ~CLocalSocket() override;

    // Connects to the listener at path within timeoutMs (a listener whose queue is full is
    // waited for): Refused when a socket file is there but nobody listens on it.
    Connect ConnectTo(const QString& path, int timeoutMs);
    bool IsConnected() const { return m_descriptor >= 0; }
    int Descriptor() const { return m_descriptor; }

    // What was received and not yet taken.
    const QByteArray& Received() const { return m_received; }
    bool CanReadLine() const { return m_received.contains('\n'); }
    // The received bytes up to and with the first line end, taken.
    QByteArray ReadLine();
    void TakeAll() { m_received.clear(); }

    // Sends all of bytes, waiting up to timeoutMs while the other end's queue is full; false
    // (and the connection closed) when it failed or the time ran out.
    bool Write(const QByteArray& bytes, int timeoutMs);
    // Waits up to timeoutMs for bytes; false when none came, or the connection ended (then it
    // is closed).
    bool WaitForBytes(int timeoutMs);
    // Closes the connection; the ended handler runs.
    void Close();

    // On the event loop (accepted connections): bytes came; the other end went or the
    // connection was closed (once).
    void OnBytes(std::function<void()> handler) { m_onBytes = std::move(handler); }
    void OnEnded(std::function<void()> handler) { m_onEnded = std::move(handler); }

private:
    // Reads what is there; false when the other end has gone.
    bool ReadAvailable();
    void Readable();

    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_received;
    std::function<void()> m_onBytes;
    std::function<void()> m_onEnded;
};

class CLocalServer : public QObject {
public:
    // Each accepted connection, a child of the listener (delete it, or deleteLater, when done).
    using Take = std::function<void(CLocalSocket* connection)>;

    explicit CLocalServer(QObject* parent = nullptr);
    ~CLocalServer() override;

    // Listens at path, replacing a socket file left there, usable by the user alone.
    bool Listen(const QString& path, Take take);
    bool IsListening() const { return m_descriptor >= 0; }
    // Stops listening and removes the socket file.
    void Close();

private:
    void Accept();

    int m_descriptor = -1;
    QByteArray m_path;
    QSocketNotifier* m_notifier = nullptr;
    Take m_take;
};
