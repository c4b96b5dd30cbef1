/*
 * Tries the checked reads and writes on real files, and the settings store against QSettings. Each
 * file test gets a new temporary folder, and the settings tests get a config folder of their own,
 * emptied before each one. The helpers read back content, mode and leftover names, so a case can
 * show what was written and also that nothing else stayed behind. main runs both classes and joins
 * their results.
 */
#include "platform/CheckedFile.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened from passing for an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed QVERIFY returns from this helper only: the test counts as failed, but its caller
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

// The mask keeps the permission bits and drops the file type; a file that cannot be examined gives
// 0.
mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What a folder holds besides the given names: a write leaves no copy behind.
QStringList Others(const QString& folder, const QStringList& names) {
    // Without Hidden and System the list would miss dot files, FIFOs and dangling links.
    QStringList all = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot);
    for (const QString& name : names)
        all.removeAll(name);
    return all;
}

} // namespace

class TestCheckedFile : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_folder;
    QString At(const char* name) const { return m_folder->filePath(QString::fromLatin1(name)); }

private slots:
    void init() {
        // Replacing the pointer deletes the previous test's folder with its content.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void writesNewAndReplacesKeepingTheMode() {
        const QString path = At("pl.dat");
        QVERIFY(WriteFileReplacing(QFile::encodeName(path), "one", 0640).Ok());
        QCOMPARE(Bytes(path), QByteArray("one"));
        QCOMPARE(ModeOf(path), mode_t(0640));
        // 0604 differs from the 0640 the first write asked for, so finding it after the second
        // write shows that the existing file's mode was kept.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);
        QVERIFY(WriteFileReplacing(QFile::encodeName(path), "two").Ok());
        QCOMPARE(Bytes(path), QByteArray("two"));
        QCOMPARE(ModeOf(path), mode_t(0604));
        QCOMPARE(Others(m_folder->path(), {"pl.dat"}), QStringList());
    }

    void replacesTheFileALinkNames() {
        Put(At("real.dat"), "old");
        QVERIFY(QFile::link(At("real.dat"), At("eq.dat")));
        // Replacing the name itself would put a regular file where the link was and leave real.dat
        // with "old".
        QVERIFY(WriteFileReplacing(QFile::encodeName(At("eq.dat")), "new").Ok());
        QVERIFY(QFileInfo(At("eq.dat")).isSymLink());
        QCOMPARE(Bytes(At("real.dat")), QByteArray("new"));
    }

    // A FIFO, a device, a folder or a dangling link in the file's place is left as it is.
    void leavesAnythingButARegularFileAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a device") << "device";
        QTest::newRow("folder") << "folder";
        QTest::newRow("dangling link") << "dangling";
    }
    void leavesAnythingButARegularFileAlone() {
        QFETCH(QString, kind);
        const QString path = At("target");
        if (kind == "fifo")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (kind == "device")
            QVERIFY(QFile::link("/dev/null", path));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(QFile::link(At("nowhere"), path));
        const QByteArray bytes = QFile::encodeName(path);
        const CFileWriteResult result = WriteFileReplacing(bytes, "x");
        // All four kinds give the same error. An ordinary creating open would follow the dangling
        // link and make the file it names.
        QCOMPARE(result.error, ENXIO);
        QVERIFY(!result.Text().isEmpty());
        struct stat st {};
        // lstat looks at the entry itself; stat would follow the links and fail on the dangling
        // one.
        QVERIFY(::lstat(bytes.constData(), &st) == 0);
        QVERIFY(!S_ISREG(st.st_mode));
        // This would also list "nowhere", had the write gone through the dangling link.
        QCOMPARE(Others(m_folder->path(), {"target"}), QStringList());
        int error = 0;
        QVERIFY(!ReadRegularFile(bytes, 1024, &error)); // never waits on the FIFO
        QVERIFY(error != 0);
    }

    // A write that fails part-way (here the file-size limit, as a full disk would) is reported,
    // and the old content stays whole under its name.
    void reportsAFailedWriteAndKeepsTheOldFile() {
        const QString path = At("uninstall.dat");
        Put(path, "<dir>/x</dir>\r\n");
        struct rlimit old {};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        struct rlimit small = old;
        // Only the soft limit is lowered, so the process may raise it again. The 10000 bytes cross
        // it part-way. The system also sends SIGXFSZ then, which ends a process by default, so
        // EFBIG comes back only where that signal is ignored, blocked or caught.
        small.rlim_cur = 4096;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        const CFileWriteResult result =
            WriteFileReplacing(QFile::encodeName(path), QByteArray(10000, 'x'));
        // Put back before any check: a failing one returns from the test and would leave the limit
        // on everything that runs later.
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &old) == 0);
        QCOMPARE(result.error, EFBIG);
        QCOMPARE(Bytes(path), QByteArray("<dir>/x</dir>\r\n"));
        QCOMPARE(Others(m_folder->path(), {"uninstall.dat"}), QStringList());
    }

    void readsRegularFilesUpToALimit() {
        Put(At("a"), "12345");
        int error = -1;
        // The limit is inclusive: five bytes pass with 5 and give EFBIG with 4. Starting error at
        // -1 shows that success sets it to 0.
        QCOMPARE(ReadRegularFile(QFile::encodeName(At("a")), 5, &error).value(), "12345");
        QCOMPARE(error, 0);
        QVERIFY(!ReadRegularFile(QFile::encodeName(At("a")), 4, &error));
        QCOMPARE(error, EFBIG);
        QVERIFY(!ReadRegularFile(QFile::encodeName(At("missing")), 4, &error));
        QCOMPARE(error, ENOENT);
    }
};

// The settings store reads and writes through the same checks.
class TestSettingsStore : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    const QString m_key = QStringLiteral("Local AppWizard-Generated Applications");
    const QString m_app = QStringLiteral("VOXLIRO PLAYER");

private slots:
    // Set before the tests build any store or QSettings, so that their files land in the temporary
    // folder and not among the user's own settings.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    // removeRecursively takes the folder as well, so it is made again.
    void init() { QDir(m_config.path()).removeRecursively(), QDir().mkpath(m_config.path()); }

    void isTheFileQtWouldUse() {
        const CSettingsStore store(m_key, m_app);
        QCOMPARE(store.FilePath(),
                 QSettings(QSettings::IniFormat, QSettings::UserScope, m_key, m_app).fileName());
        // Without an application name QSettings uses a file named after the organization, directly
        // in the config folder.
        const CSettingsStore keyOnly(QStringLiteral("SORIBADA"), QString());
        QCOMPARE(keyOnly.FilePath(),
                 QSettings(QSettings::IniFormat, QSettings::UserScope, "SORIBADA").fileName());
    }

    void mergesTheChangesOfTwoStores() {
        CSettingsStore first(m_key, m_app);
        // Both stores exist before either one writes. If the second Sync wrote only what its store
        // knew, HomePage would be lost.
        CSettingsStore second(m_key, m_app);
        first.SetValue("Settings", "HomePage", "https://home.example/");
        second.SetValue("Lyrics", "LeadTenths", 3);
        QVERIFY(first.Sync());
        QVERIFY(second.Sync());
        const CSettingsStore reader(m_key, m_app);
        QCOMPARE(reader.Value("Settings", "HomePage").toString(), "https://home.example/");
        QCOMPARE(reader.Value("Lyrics", "LeadTenths").toInt(), 3);
        // Reading with QSettings itself shows that the file is in the form Qt expects.
        const QSettings qt(reader.FilePath(), QSettings::IniFormat);
        QCOMPARE(qt.value("Lyrics/LeadTenths").toInt(), 3);
    }

    // A FIFO in the settings file's place neither hangs the program nor is replaced.
    void neverWaitsOnOrReplacesAFifo() {
        const QString path = CSettingsStore(m_key, m_app).FilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Made after the FIFO, so that construction, reading and syncing all meet it. The value
        // read is the default, 7.
        CSettingsStore store(m_key, m_app);
        QCOMPARE(store.Value("Lyrics", "LeadTenths", 7).toInt(), 7);
        store.SetValue("Lyrics", "LeadTenths", 1);
        QVERIFY(!store.Sync());
        // Still there and still not a regular file, so the failed Sync did not put one in its
        // place.
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
    }
};

int main(int argc, char** argv) {
    TestCheckedFile checked;
    TestSettingsStore settings;
    // The single | runs both classes even when one fails; the result is zero only if both return
    // zero.
    return QTest::qExec(&checked, argc, argv) | QTest::qExec(&settings, argc, argv);
}
#include "test_checkedfile.moc"
