// Close requests by window title over per-user local sockets.

#include "platform/CloseRequestClient.h"
#include "platform/CloseRequestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTest>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString Title = QStringLiteral("VOXLIRO TEST WINDOW");

// Sends a request from another thread, as another program would, while this one's event loop
// keeps serving.
CCloseRequestClient::Answer Request(const QString& title) {
    auto answer = std::async(
        std::launch::async, [title] { return CCloseRequestClient::SendCloseRequest(title, 5000); });
    // Calling get() straight away would block the very thread whose event loop has to answer, and
    // the request would run into its 5000 ms limit.
    while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        QTest::qWait(5);
    }
    return answer.get();
}

} // namespace

class TestCloseRequest : public QObject {
    Q_OBJECT
private slots:
    void answersWhatTheClosePathDid() {
        int runs = 0;
        bool closes = false;
        // closes is captured by reference, so the one server answers StayedOpen first and Closed
        // after the change.
        CCloseRequestServer server(Title, [&] {
            ++runs;
            return closes;
        });
        QVERIFY(server.IsListening());
        QVERIFY(CCloseRequestClient::FindWindow(Title));
        // One more letter is another title: the match is on the whole of it.
        QVERIFY(!CCloseRequestClient::FindWindow(Title + "X"));
        QCOMPARE(Request(Title), CCloseRequestClient::StayedOpen);
        closes = true;
        QCOMPARE(Request(Title), CCloseRequestClient::Closed);
        // One run for each of the two requests; the FindWindow calls before them ran nothing.
        QCOMPARE(runs, 2);
        QCOMPARE(Request(QStringLiteral("VOXLIRO OTHER")), CCloseRequestClient::NoWindow);
    }

    void ignoresAnythingButARequest() {
        int runs = 0;
        CCloseRequestServer server(Title, [&] { return ++runs > 0; });
        QLocalSocket socket;
        const QDir folder(CCloseRequestServer::SocketFolder());
        // Sockets are listed only with QDir::System. The test knows just the start of the name, so
        // it searches by prefix and insists on a single match before taking the first.
        const QStringList names =
            folder.entryList({CCloseRequestServer::SocketPrefix(Title) + "*"}, QDir::System);
        QCOMPARE(names.size(), 1);
        socket.connectToServer(folder.filePath(names.first()));
        QVERIFY(socket.waitForConnected(1000));
        socket.write("quit\n");
        socket.flush();
        // The wait keeps the event loop turning, in which the server reads the line and hangs up.
        QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(runs, 0);
    }

    void removesSocketsLeftByDeadPrograms() {
        // What a crashed program leaves: a socket file that nobody listens on.
        QDir().mkpath(CCloseRequestServer::SocketFolder());
        const QString stale = CCloseRequestServer::SocketFolder() + "/" +
                              CCloseRequestServer::SocketPrefix(Title) + "1.1";
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof address.sun_path);
        // bind creates the file, and without listen a connection to it is refused. Closing the
        // descriptor does not remove it.
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        // Shows that the file outlived the close, so its absence below is the work of FindWindow.
        QVERIFY(QFile::exists(stale));
        QVERIFY(!CCloseRequestClient::FindWindow(Title));
        QVERIFY(!QFile::exists(stale));
    }

    void titlesWithSpacesAndHangulStayApart() {
        // A prefix that merely turned spaces into underscores would make these two the same.
        QVERIFY(CCloseRequestServer::SocketPrefix(QStringLiteral("A B")) !=
                CCloseRequestServer::SocketPrefix(QStringLiteral("A_B")));
        CCloseRequestServer server(QStringLiteral("편집기 창"), [] { return true; });
        QVERIFY(CCloseRequestClient::FindWindow(QStringLiteral("편집기 창")));
        // This is the beginning of the open window's title and must not find it.
        QVERIFY(!CCloseRequestClient::FindWindow(QStringLiteral("편집기")));
        // A title far longer than a socket path may be still gets its socket.
        const QString longTitle = QString(QStringLiteral("가사")).repeated(40);
        // The 80 syllables take 240 bytes in UTF-8, while a socket path on Linux has room for 108,
        // so the name cannot spell the title out.
        CCloseRequestServer longServer(longTitle, [] { return true; });
        QVERIFY(longServer.IsListening());
        QVERIFY(CCloseRequestClient::FindWindow(longTitle));
    }
};

// The sockets need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestCloseRequest)
#include "test_closerequest.moc"
