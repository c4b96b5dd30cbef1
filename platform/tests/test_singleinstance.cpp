// One running copy per user: a second holder is refused while the first lives, and the lock of a
// process that died without letting go is taken over.
#include "platform/SingleInstance.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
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
};

QTEST_MAIN(SingleInstanceTest)
#include "test_singleinstance.moc"
