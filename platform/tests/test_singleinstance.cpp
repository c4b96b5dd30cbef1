// One running copy per user: a second holder is refused while the first lives, the lock of a
// process that died without letting go is taken over, and a later start's arguments reach the
// holder whole.
#include "platform/SingleInstance.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <cstring>
#include <future>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;

// A socket bound in the hand-over's place, not listening yet; -1 when it cannot be.
int BoundSocket(const QByteArray& path) {
    ::unlink(path.constData());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path) {
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket >= 0 && ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}
} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void secondHolderIsRefused() {
        CSingleInstance first(QStringLiteral("VOXLIRO_TEST_ONE"));
        QVERIFY(first.Acquire());
        QVERIFY(first.Acquire());
        CSingleInstance second(QStringLiteral("VOXLIRO_TEST_ONE"));
        QVERIFY(!second.Acquire());
        QVERIFY(second.LockPath().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    }

    void lockOfADeadProcessIsTakenOver() {
        const QString name = QStringLiteral("VOXLIRO_TEST_DEAD");
        const pid_t child = fork();
        if (child == 0) {
            // Takes the lock and dies without releasing it, as a crashed player would.
            auto* held = new CSingleInstance(name);
            _exit(held->Acquire() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        CSingleInstance next(name);
        QVERIFY(QFile::exists(next.LockPath()));
        QVERIFY(next.Acquire());
    }

    // Any bytes, empty arguments and large ones included, arrive as they were sent, once the
    // holder listens, even when the later start came first.
    void argumentsAreHandedToTheHolder() {
        const QString name = QStringLiteral("VOXLIRO_TEST_HANDOVER");
        CSingleInstance holder(name);
        QVERIFY(holder.Acquire());
        const QList<QByteArray> sent = {"/m/\xb3\xeb.mp3", "", "a\nb",
                                        QByteArray(1 << 20, 'x')}; // past the socket's queue
        std::future<bool> handed = std::async(
            std::launch::async, [&] { return CSingleInstance(name).HandOver(sent, 10000); });
        QTest::qWait(200);
        QList<QList<QByteArray>> taken;
        QVERIFY(holder.Listen([&](const QList<QByteArray>& arguments) { taken << arguments; }));
        QTRY_COMPARE(taken.size(), 1);
        QCOMPARE(taken.first(), sent);
        while (handed.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
            QCoreApplication::processEvents();
        }
        QVERIFY(handed.get());

        // Without a holder that listens, a hand-over gives up.
        CSingleInstance deaf(QStringLiteral("VOXLIRO_TEST_DEAF"));
        QVERIFY(deaf.Acquire());
        QVERIFY(!CSingleInstance(QStringLiteral("VOXLIRO_TEST_DEAF")).HandOver({"x"}, 300));
    }

    // A lock file that another user owns is no lock of ours, even while its process lives.
    void foreignLockIsNotHonoured() {
        if (::geteuid() != 0) {
            QSKIP("a file of another user's takes root to make");
        }
        const QString name = QStringLiteral("VOXLIRO_TEST_FOREIGN");
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        const pid_t child = fork();
        if (child == 0) {
            CSingleInstance held(name);
            const bool ok =
                held.Acquire() &&
                ::chown(QFile::encodeName(held.LockPath()).constData(), Nobody, Nobody) == 0;
            const char answer = ok ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            ::pause();
            _exit(0);
        }
        char answer = 0;
        QCOMPARE(::read(ready[0], &answer, 1), ssize_t(1));
        CSingleInstance next(name);
        const bool acquired = next.Acquire();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        QCOMPARE(answer, 'y');
        QVERIFY(acquired);
    }

    // A socket in the hand-over's place that another user's process listens on is told nothing.
    void nothingIsHandedToAnotherUser() {
        if (::geteuid() != 0) {
            QSKIP("a process of another user's takes root to make");
        }
        const QString name = QStringLiteral("VOXLIRO_TEST_STRANGER");
        const QByteArray path = QFile::encodeName(CSingleInstance(name).SocketPath());
        const int listener = BoundSocket(path);
        QVERIFY(listener >= 0);
        QVERIFY(::chmod(path.constData(), 0666) == 0);
        const pid_t child = fork();
        if (child == 0) {
            // The peer's credentials are those it listens with.
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0 || ::listen(listener, 1) != 0) {
                _exit(2);
            }
            pollfd waiting{listener, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) != 1) {
                _exit(0);
            }
            const int peer = ::accept(listener, nullptr, nullptr);
            char bytes[256];
            pollfd reading{peer, POLLIN, 0};
            const bool told = ::poll(&reading, 1, 1000) == 1 && ::read(peer, bytes, 256) > 0;
            // The other end may have gone: that is an error here, not a signal.
            (void)!::send(peer, "k", 1, MSG_NOSIGNAL);
            _exit(told ? 1 : 0);
        }
        ::close(listener);
        const bool handed = CSingleInstance(name).HandOver({"/home/me/song.mp3"}, 2000);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::unlink(path.constData());
        QVERIFY(!handed);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // A holder that takes the connection but never reads: a hand-over larger than the socket's
    // queue gives up when its time is out instead of waiting for ever.
    void handOverToAStalledHolderGivesUp() {
        const QString name = QStringLiteral("VOXLIRO_TEST_STALLED");
        const QByteArray path = QFile::encodeName(CSingleInstance(name).SocketPath());
        const int listener = BoundSocket(path);
        QVERIFY(listener >= 0);
        QVERIFY(::listen(listener, 1) == 0);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!CSingleInstance(name).HandOver({QByteArray(4 << 20, 'x')}, 500));
        QVERIFY(clock.elapsed() < 5000);
        ::close(listener);
        ::unlink(path.constData());
    }

    void messagesReadOnlyWhenWhole() {
        const QByteArray whole = CSingleInstance::Message({"ab", "", "c"});
        QCOMPARE(CSingleInstance::ReadMessage(whole),
                 std::optional(QList<QByteArray>{"ab", "", "c"}));
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            QVERIFY2(!CSingleInstance::ReadMessage(whole.left(cut)),
                     qPrintable(QString::number(cut)));
        }
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "test_singleinstance.moc"
