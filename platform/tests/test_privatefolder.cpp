// The folder that is the user's alone: the runtime folder when it is, else one in the cache
// folder, each made 0700; a link or another user's folder is never taken, and nothing falls back
// to a shared folder. Rows that need a folder of another user run as root only.
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

// Puts what a row names at path: nothing, our folder with the given bits, a link to our private
// folder elsewhere, or a folder of another user's.
bool Make(const QString& kind, const QString& path, const QString& elsewhere) {
    const QByteArray bytes = QFile::encodeName(path);
    if (kind == "missing") {
        return true;
    }
    if (kind == "link") {
        return ::mkdir(QFile::encodeName(elsewhere).constData(), 0700) == 0 &&
               ::symlink(QFile::encodeName(elsewhere).constData(), bytes.constData()) == 0;
    }
    const mode_t mode = kind == "open" ? 0777 : 0700;
    return ::mkdir(bytes.constData(), mode) == 0 && ::chmod(bytes.constData(), mode) == 0 &&
           (kind != "foreign" || ::chown(bytes.constData(), Nobody, Nobody) == 0);
}

mode_t ModeOf(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

} // namespace

class PrivateFolderTest : public QObject {
    Q_OBJECT
private slots:
    void choosesAFolderOfTheUsersAlone_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("runtime folder") << "private"
                                        << "missing"
                                        << "runtime";
        QTest::newRow("runtime folder named, missing") << "missing"
                                                       << "missing"
                                                       << "runtime";
        QTest::newRow("runtime folder of ours, open") << "open"
                                                      << "missing"
                                                      << "runtime";
        QTest::newRow("runtime folder a link") << "link"
                                               << "missing"
                                               << "cache";
        QTest::newRow("runtime folder of another user") << "foreign"
                                                        << "missing"
                                                        << "cache";
        QTest::newRow("no runtime folder") << ""
                                           << "missing"
                                           << "cache";
        QTest::newRow("cache folder of ours, open") << ""
                                                    << "open"
                                                    << "cache";
        QTest::newRow("cache folder a link") << ""
                                             << "link"
                                             << "none";
        QTest::newRow("cache folder of another user") << ""
                                                      << "foreign"
                                                      << "none";
    }

    void choosesAFolderOfTheUsersAlone() {
        QFETCH(QString, runtime);
        QFETCH(QString, cache);
        QFETCH(QString, chosen);
        if ((runtime == "foreign" || cache == "foreign") && ::geteuid() != 0) {
            QSKIP("a folder of another user's takes root to make");
        }
        QTemporaryDir dir;
        const QString runtimePath = dir.filePath("run");
        const QString cachePath = dir.filePath("cache/voxliro-run");
        QVERIFY(QDir().mkpath(dir.filePath("cache")));
        QVERIFY(runtime.isEmpty() || Make(runtime, runtimePath, dir.filePath("elsewhere-run")));
        QVERIFY(Make(cache, cachePath, dir.filePath("elsewhere-cache")));
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        if (runtime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimePath));
        }
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath("cache")));
        const QString folder = PrivateFolder();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        qputenv("XDG_CACHE_HOME", oldCache);

        const QString expected = chosen == "runtime" ? runtimePath
                                 : chosen == "cache" ? cachePath
                                                     : QString();
        QCOMPARE(folder, expected);
        if (!folder.isEmpty()) {
            const mode_t mode = ModeOf(folder);
            QVERIFY(S_ISDIR(mode));
            QCOMPARE(mode & 0777, mode_t(0700));
        }
        // What was refused stays as it was: nobody's folder is taken over or opened.
        if (runtime == "foreign") {
            QCOMPARE(ModeOf(runtimePath) & 0777, mode_t(0700));
        }
    }
};

QTEST_GUILESS_MAIN(PrivateFolderTest)
#include "test_privatefolder.moc"
