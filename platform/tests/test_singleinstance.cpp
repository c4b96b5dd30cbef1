// One running copy per user: a second holder is refused while the first lives, the lock of a
// process that died without letting go is taken over, and a later start's arguments reach the
// holder whole.
#include "platform/SingleInstance.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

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
        const QList<QByteArray> sent = {"/m/\xb3\xeb.mp3", "", "a\nb", QByteArray(100000, 'x')};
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
