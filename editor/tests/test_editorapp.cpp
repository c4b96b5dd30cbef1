// Start-up of the editor: the command line and the recent-file list in the settings store.

#include "editor/tests/EditorTestSupport.h"
#include "platform/CheckedFile.h"
#include "platform/LocalPath.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// Starts CMyEditorApp objects inside the test process and checks what they take from their
// arguments, what they show, and which paths they leave in the settings file for the next one. An
// app's life is bounded by a block where the test then reads the file or starts a second app, so
// the closing brace stands for quitting the editor. Paths are compared as bytes. The tests share
// one folder, while the settings file is deleted before each of them.
class TestEditorApp : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;

    // Returns the path as encoded bytes, the form InitInstance takes. WriteOnly truncates, so a
    // name used by an earlier test starts afresh, and the QFile closes on return, so the three
    // bytes are written before the caller uses the path.
    QByteArray MakeFile(const QString& name) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("ID3");
        return QFile::encodeName(path);
    }
    // Asks a store built with the app's own key and name, so the tests look at the same file as
    // the editor.
    static QString SettingsFile() {
        return CSettingsStore(CMyEditorApp::RegistryKey, CMyEditorApp::AppName).FilePath();
    }

private slots:
    void initTestCase() { UseTestClock(); }
    // Runs before every test and data row, so a list left by one cannot reach the next. A missing
    // file is fine.
    void init() { QFile::remove(SettingsFile()); }

    void settingsLiveInAnIniFileUnderTheUsersConfigFolder() {
        QCOMPARE(SettingsFile(), QDir::homePath() +
                                     "/.config/Local AppWizard-Generated Applications/"
                                     "VOXLIRO EDITOR.ini");
    }

    void oneArgumentIsTheFileToWorkOnAndARecentFile() {
        const QByteArray song = MakeFile("song.mp3");
        {
            CMyEditorApp app;
            QVERIFY(app.InitInstance({song}));
            QCOMPARE(app.MainFrame()->CommandLinePath(), song);
            QVERIFY(app.MainFrame()->isVisible());
            QCOMPARE(app.RecentFiles(), QByteArrayList{song});
        }
        { CMyEditorApp idle; } // an editor that never started keeps the list as it was
        // The section's name is written with its blanks escaped; the values keep the editor's
        // names.
        QSettings ini(SettingsFile(), QSettings::IniFormat);
        // QSettings undoes the escaping, so the key is asked for with blanks; only the raw bytes
        // read below show the escaped form.
        QCOMPARE(ini.value("Recent File List/File1").toString(), QFile::decodeName(song));
        QVERIFY(!ini.contains("Recent File List/File2"));
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("[Recent%20File%20List]\nFile1="));
    }

    // Both spellings of the section, as QSettings writes it and as a person would.
    void readsTheRecentListUnderEitherSpelling_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::newRow("escaped") << QByteArray("[Recent%20File%20List]");
        QTest::newRow("with blanks") << QByteArray("[Recent File List]");
    }
    void readsTheRecentListUnderEitherSpelling() {
        QFETCH(QByteArray, section);
        // Opening a file for writing does not create its folder, which may not exist yet when this
        // test runs alone.
        QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(section + "\nFile1=/music/a.mp3\nFile2=/music/b.mp3\n");
        file.close();
        CMyEditorApp app;
        // InitInstance is not called: the stored list is there without it.
        QCOMPARE(app.RecentFiles(), (QByteArrayList{"/music/a.mp3", "/music/b.mp3"}));
    }

    // A name that is not UTF-8 goes into the list and comes back byte for byte.
    void recentListKeepsNamesThatAreNotUtf8() {
        // 0xB3 cannot begin a UTF-8 character, so a trip through QString would lose it. MakeFile
        // takes a QString, hence the plain file copied to a path built from bytes.
        const QByteArray song = QFile::encodeName(m_folder.path()) + "/\xB3\xEB\xB7\xA1.mp3";
        QVERIFY(CopyLocalFileReplacing(MakeFile("plain.mp3"), song).Ok());
        {
            CMyEditorApp app;
            QVERIFY(app.InitInstance({song}));
            QCOMPARE(app.MainFrame()->CommandLinePath(), song);
        }
        CMyEditorApp again;
        QCOMPARE(again.RecentFiles(), QByteArrayList{song});
    }

    void aRelativeArgumentBecomesAFullCleanPath() {
        const QByteArray song = MakeFile("song.mp3");
        QVERIFY(m_folder.path().startsWith('/'));
        QDir(m_folder.path()).mkdir("sub");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.filePath("sub")));
        CMyEditorApp app;
        // The result is checked only after the old folder is restored, because a failing QVERIFY
        // returns at once and would leave later tests in "sub".
        const bool started = app.InitInstance({"./../song.mp3"});
        QDir::setCurrent(before);
        QVERIFY(started);
        QCOMPARE(app.MainFrame()->CommandLinePath(), song);
        QCOMPARE(app.Document()->Mp3Path(), song);
        QCOMPARE(app.RecentFiles(), QByteArrayList{song});
    }

    void severalArgumentsOpenTheFirstButGiveTheScreensNothing() {
        const QByteArray first = MakeFile("first.mp3");
        CMyEditorApp app;
        QVERIFY(app.InitInstance({first, MakeFile("second.mp3")}));
        QVERIFY(app.MainFrame()->CommandLinePath().isEmpty());
        QVERIFY(app.Document()->Mp3Path().isEmpty());
        QCOMPARE(app.RecentFiles(), QByteArrayList{first});
    }

    void aFileThatCannotBeOpenedEndsStartUp_data() {
        QTest::addColumn<QString>("path");
        // The folder is shared, so no test may create this name.
        QTest::newRow("missing") << m_folder.filePath("missing.mp3");
        QTest::newRow("folder") << m_folder.path();
    }
    void aFileThatCannotBeOpenedEndsStartUp() {
        QFETCH(QString, path);
        CMyEditorApp app;
        // Must exist before InitInstance, which asks its message box during the call.
        MessageBoxAnswer ok(QMessageBox::Ok);
        QVERIFY(!app.InitInstance({QFile::encodeName(path)}));
        QVERIFY(ok.asked);
        QCOMPARE(ok.text, path + QStringLiteral("\n파일을 열 수 없습니다."));
        QVERIFY(app.MainFrame() == nullptr);
        QVERIFY(app.RecentFiles().isEmpty());
    }

    void recentListKeepsFourNewestFirstWithoutDuplicates() {
        const QByteArrayList files{MakeFile("a.mp3"), MakeFile("b.mp3"), MakeFile("c.mp3"),
                                   MakeFile("d.mp3"), MakeFile("e.mp3")};
        {
            CMyEditorApp app;
            for (const QByteArray& file : files) {
                app.AddToRecentFileList(file);
            }
            app.AddToRecentFileList(files[2]);
            // After a to e the list is e, d, c, b, with a dropped as the fifth; adding c again
            // moves it to the front: c, e, d, b.
            QCOMPARE(app.RecentFiles(), (QByteArrayList{files[2], files[4], files[3], files[1]}));
        }
        // A relative path is kept as the absolute one; the list survives a restart.
        QDir::setCurrent(m_folder.path());
        CMyEditorApp app;
        QVERIFY(app.InitInstance({"b.mp3"}));
        // b was already last in the stored list, so it moves to the front and nothing drops out.
        QCOMPARE(app.RecentFiles(), (QByteArrayList{files[1], files[2], files[4], files[3]}));
    }
};

QTEST_MAIN(TestEditorApp)
#include "test_editorapp.moc"
