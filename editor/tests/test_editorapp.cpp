// Start-up of the editor: the command line and the recent-file list in the settings store.

#include "editor/SavingView.h"
#include "editor/tests/EditorTestSupport.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

class TestEditorApp : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_folder;

    QString MakeFile(const QString& name) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("ID3");
        return path;
    }
    static QString SettingsFile() {
        return CSettingsStore(CMyEditorApp::RegistryKey, CMyEditorApp::AppName).FilePath();
    }

private slots:
    void initTestCase() { UseTestClock(); }
    void init() { QFile::remove(SettingsFile()); }

    void settingsLiveInAnIniFileUnderTheUsersConfigFolder() {
        QCOMPARE(SettingsFile(), QDir::homePath() +
                                     "/.config/Local AppWizard-Generated Applications/"
                                     "VOXLIRO EDITOR.ini");
    }

    void oneArgumentIsTheFileToWorkOnAndARecentFile() {
        const QString song = MakeFile("song.mp3");
        {
            CMyEditorApp app;
            QVERIFY(app.InitInstance({song}));
            QCOMPARE(app.MainFrame()->CommandLinePath(), song);
            QVERIFY(app.MainFrame()->isVisible());
            QCOMPARE(app.RecentFiles(), QStringList{song});
        }
        { CMyEditorApp idle; } // an editor that never started keeps the list as it was
        // Written under the section and value names the editor always used.
        QSettings ini(SettingsFile(), QSettings::IniFormat);
        QCOMPARE(ini.value("Recent File List/File1").toString(), song);
        QVERIFY(!ini.contains("Recent File List/File2"));
    }

    void aRelativeArgumentBecomesAFullCleanPath() {
        const QString song = MakeFile("song.mp3");
        QVERIFY(m_folder.path().startsWith('/'));
        QDir(m_folder.path()).mkdir("sub");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder.filePath("sub")));
        CMyEditorApp app;
        const bool started = app.InitInstance({"./../song.mp3"});
        QDir::setCurrent(before);
        QVERIFY(started);
        QCOMPARE(app.MainFrame()->CommandLinePath(), song);
        QCOMPARE(app.MainFrame()->SourceView()->Mp3Path(), song);
        QCOMPARE(app.MainFrame()->EditorView()->Mp3Path(), song);
        QCOMPARE(app.MainFrame()->SavingView()->Mp3Path(), song);
        QCOMPARE(app.RecentFiles(), QStringList{song});
    }

    void severalArgumentsOpenTheFirstButGiveTheScreensNothing() {
        const QString first = MakeFile("first.mp3");
        CMyEditorApp app;
        QVERIFY(app.InitInstance({first, MakeFile("second.mp3")}));
        QVERIFY(app.MainFrame()->CommandLinePath().isEmpty());
        QCOMPARE(app.RecentFiles(), QStringList{first});
    }

    void aFileThatCannotBeOpenedEndsStartUp_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_folder.filePath("missing.mp3");
        QTest::newRow("folder") << m_folder.path();
    }
    void aFileThatCannotBeOpenedEndsStartUp() {
        QFETCH(QString, path);
        CMyEditorApp app;
        MessageBoxAnswer ok(QMessageBox::Ok);
        QVERIFY(!app.InitInstance({path}));
        QVERIFY(ok.asked);
        QVERIFY(ok.text.contains(path));
        QVERIFY(app.MainFrame() == nullptr);
        QVERIFY(app.RecentFiles().isEmpty());
    }

    void recentListKeepsFourNewestFirstWithoutDuplicates() {
        const QStringList files{MakeFile("a.mp3"), MakeFile("b.mp3"), MakeFile("c.mp3"),
                                MakeFile("d.mp3"), MakeFile("e.mp3")};
        {
            CMyEditorApp app;
            for (const QString& file : files) {
                app.AddToRecentFileList(file);
            }
            app.AddToRecentFileList(files[2]);
            QCOMPARE(app.RecentFiles(), (QStringList{files[2], files[4], files[3], files[1]}));
        }
        // A relative path is kept as the absolute one; the list survives a restart.
        QDir::setCurrent(m_folder.path());
        CMyEditorApp app;
        QVERIFY(app.InitInstance({"b.mp3"}));
        QCOMPARE(app.RecentFiles(), (QStringList{files[1], files[2], files[4], files[3]}));
    }
};

QTEST_MAIN(TestEditorApp)
#include "test_editorapp.moc"
