#pragma once
// Lets another program of the suite ask a window, known by its title, to close. Each window that
// accepts requests listens on its own per-user local socket, named after the title and the
// process id, in "<private folder>/voxliro-close/" (PrivateFolder.h). A request runs the window's
// own close path (which may ask the user) and is answered once that path has finished.

#include <QObject>
#include <QString>
#include <functional>

class CLocalServer;
class CLocalSocket;

class CCloseRequestServer : public QObject {
    Q_OBJECT
public:
    // closePath runs the window's close handling and tells whether the window is now closed.
    CCloseRequestServer(const QString& title, std::function<bool()> closePath,
                        QObject* parent = nullptr);
    ~CCloseRequestServer() override;

    bool IsListening() const;

    // The folder of all such sockets and the file name prefix of one title's sockets.
    static QString SocketFolder();
    static QString SocketPrefix(const QString& title);

private:
    void OnConnection(CLocalSocket* socket);
    void OnRequest(CLocalSocket* socket);

    std::function<bool()> m_closePath;
    CLocalServer* m_server;
};
