// Starting a program on its own: its arguments and folder reach it as bytes, and a program or
// folder that is not there is reported at once.
#include "platform/ShellActions.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

class ShellActionsTest : public QObject {
    Q_OBJECT
private slots:
    void startsProgram_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QByteArray>("folder"); // below the test's folder
        QTest::addColumn<bool>("started");
        QTest::newRow("by name on PATH") << QByteArray("sh") << QByteArray("\xB3\xEB") << true;
        QTest::newRow("by its path") << QByteArray("/bin/sh") << QByteArray("a") << true;
        QTest::newRow("a name on no PATH")
            << QByteArray("voxliro-no-such-program") << QByteArray("a") << false;
        QTest::newRow("a path to nothing")
            << QByteArray("/no/such/program") << QByteArray("a") << false;
        QTest::newRow("a folder that is not there")
            << QByteArray("sh") << QByteArray("missing") << false;
    }
    void startsProgram() {
        QFETCH(QByteArray, program);
        QFETCH(QByteArray, folder);
        QFETCH(bool, started);
        QTemporaryDir temporary;
        const QByteArray base = QFile::encodeName(temporary.path());
        QVERIFY(QDir().mkpath(temporary.filePath("a")));
        // A folder whose name is not UTF-8, which QTemporaryDir could not remove by its text.
        const QByteArray odd = base + "/\xB3\xEB";
        QVERIFY(::mkdir(odd.constData(), 0700) == 0);
        const auto removeOdd = qScopeGuard([&odd] { ::rmdir(odd.constData()); });
        const QByteArray song = "/music/\xB3\xEB\xB7\xA1 \"x\".mp3";
        QCOMPARE(CShellActions::StartProgram(
                     program,
                     {"-c", "pwd > \"$0.txt\"; printf '%s\\n' \"$1\" >> \"$0.txt\"",
                      base + "/started", song},
                     base + '/' + folder),
                 started);
        if (started) {
            const auto record = [&temporary] {
                QFile file(temporary.filePath("started.txt"));
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            };
            QTRY_VERIFY(record().endsWith(".mp3\n"));
            QCOMPARE(record(), base + '/' + folder + '\n' + song + '\n');
        }
    }
};

QTEST_MAIN(ShellActionsTest)
#include "test_shellactions.moc"
