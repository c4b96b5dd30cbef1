// The installer: skin.dat as it has always been read, the folder choice, desktop entries, and the
// worker installing a small source folder into a throwaway home.

#include "installer/DesktopEntry.h"
#include "installer/InstallDlg.h"
#include "installer/LicenseDlg.h"
#include "installer/SkinManifest.h"
#include "platform/SpecialFolders.h"
#include "tests/ThrowawayHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestSetup : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_home.isValid());
        home = m_home.path() + "/home";
        source = m_home.path() + "/source";
        UseThrowawayHome(home, "XDG_DESKTOP_DIR=\"$HOME/바탕화면\"\n");
        for (const char* name :
             {"VOXLIRO", "VOXLIRO_EDITOR", "VOXLIRO_UNINSTALL", "libxaudio.so", "demo.mp3",
              "Skins/basic.htm", "Skins/main.htm", "Skins/Image/back.png"}) {
            WriteFile(source + '/' + name, QByteArray("contents of ") + name);
        }
        QFile::setPermissions(source + "/VOXLIRO", QFile::ReadOwner | QFile::ExeOwner);
        m_previous = QDir::currentPath();
        QDir::setCurrent(source);
    }
    void cleanup() {
        QDir::setCurrent(m_previous);
        QDir(m_home.path()).removeRecursively();
        QDir().mkpath(m_home.path());
    }

    void readsSkinManifestLinesAsAlways_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::newRow("CR LF lines") << QByteArray("Skins/a.htm\r\nSkins/Image/b.png\r\nc\r\n")
                                     << QList<QByteArray>{"Skins/a.htm", "Skins/Image/b.png", "c"};
        QTest::newRow("LF lines") << QByteArray("Skins/a.htm\nSkins/b.htm")
                                  << QList<QByteArray>{"Skins/a.htm", "Skins/b.htm"};
        QTest::newRow("CR LF inside a line goes too")
            << QByteArray("a\r\nb") << QList<QByteArray>{"a", "b"};
        QTest::newRow("a line over 4095 bytes is refused whole, the next still counts")
            << QByteArray(4094, 'x') + "\r\n" + QByteArray(4093, 'y') + "\r\nSkins/c.htm"
            << QList<QByteArray>{QByteArray(4093, 'y'), "Skins/c.htm"};
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    }
    void readsSkinManifestLinesAsAlways() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, names);
        const std::vector<QByteArray> read = SkinManifestNames(content);
        QCOMPARE(QList<QByteArray>(read.begin(), read.end()), names);
    }

    void keepsManifestNamesInsideTheFolder() {
        QVERIFY(IsInsideFolder("Skins/Image/a.png"));
        QVERIFY(IsInsideFolder("a..b"));
        QVERIFY(!IsInsideFolder("/etc/passwd"));
        QVERIFY(!IsInsideFolder("Skins/../../x"));
        QVERIFY(!IsInsideFolder(""));
    }

    void appendsTheFolderNameToTheChoice() {
        QCOMPARE(CLicenseDlg::FolderFor("/home/u/Apps"), QString("/home/u/Apps/voxliro"));
        QCOMPARE(CLicenseDlg::FolderFor("/home/u/Apps/"), QString("/home/u/Apps/voxliro"));
        QCOMPARE(CLicenseDlg::FolderFor("/"), QString("/voxliro"));
        CLicenseDlg page;
        QCOMPARE(page.InstallFolder(), home + "/.local/share/voxliro");
    }

    void quotesExecAndEscapesValues() {
        const QByteArray text = DesktopEntryText(
            {"/opt/my apps/$x\\\"VOXLIRO", "VOXLIRO 편집기", "설명", "/opt/my apps", ""});
        QVERIFY(text.contains("Exec=\"/opt/my apps/\\\\$x\\\\\\\\\\\\\"VOXLIRO\"\n"));
        QVERIFY(text.contains("Name=VOXLIRO 편집기\n"));
        QVERIFY(text.contains("Comment=설명\n"));
        QVERIFY(text.contains("Path=/opt/my apps\n"));
        QVERIFY(!text.contains("Icon="));
        QVERIFY(!DesktopEntryText({"/opt/VOXLIRO", "VOXLIRO", "VOXLIRO", "/opt", ""})
                     .contains("Comment="));
    }

    void installsIntoTheFolder() {
        WriteFile(source + "/skin.dat",
                  "Skins/basic.htm\r\nSkins/main.htm\r\nSkins/Image/back.png\r\n");
        const QString folder = home + "/.local/share/voxliro";
        Install(folder);
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        for (const char* name :
             {"VOXLIRO", "VOXLIRO_EDITOR", "VOXLIRO_UNINSTALL", "libxaudio.so", "demo.mp3",
              "Skins/basic.htm", "Skins/main.htm", "Skins/Image/back.png"}) {
            QCOMPARE(Read(folder + '/' + name), QByteArray("contents of ") + name);
        }
        QVERIFY(QFileInfo(folder + "/VOXLIRO").isExecutable());
        QCOMPARE(Read(home + "/.local/lib/libxaudio.so"), QByteArray("contents of libxaudio.so"));
        QCOMPARE(Read(folder + "/pl.dat"),
                 "<name>demo</name>\r\n<path>" + (folder + "/demo.mp3").toUtf8() + "</path>\r\n");

        const QString menu = home + "/.local/share/applications/voxliro/";
        // The player's entries take MP3 files ("Open with"), the others none.
        const struct {
            QString path, program;
            QByteArray files;
        } entries[] = {{home + "/바탕화면/VOXLIRO.desktop", "VOXLIRO", " %F"},
                       {menu + "VOXLIRO.desktop", "VOXLIRO", " %F"},
                       {menu + "VOXLIRO 편집기.desktop", "VOXLIRO_EDITOR", ""},
                       {menu + "Uninstall(삭제).desktop", "VOXLIRO_UNINSTALL", ""}};
        for (const auto& entry : entries) {
            const QByteArray text = Read(entry.path);
            QVERIFY2(text.contains("Exec=\"" + (folder + '/' + entry.program).toUtf8() + "\"" +
                                   entry.files + "\n"),
                     text.constData());
            QCOMPARE(text.contains("\nMimeType=audio/mpeg;\n"), !entry.files.isEmpty());
            QVERIFY(text.contains("Path=" + folder.toUtf8() + "\n"));
            QVERIFY(QFileInfo(entry.path).isExecutable());
            if (const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
                !validate.isEmpty()) {
                QCOMPARE(QProcess::execute(validate, {entry.path}), 0);
            }
        }
    }

    void countsAndListsFailedSteps() {
        // A line in a folder the installer does not make, and a file the source lacks.
        WriteFile(source + "/skin.dat", "Skins/basic.htm\r\nSkins/Other/x.htm\r\nSkins/main.htm\n"
                                        "Skins/gone.htm\nSkins/Image/back.png");
        QFile::remove(source + "/VOXLIRO_EDITOR");
        const QString folder = home + "/apps/voxliro";
        Install(folder);
        QCOMPARE(m_status, QString("설치 중 3개 단계가 실패했습니다."));
        auto* box = m_dialog->findChild<QMessageBox*>();
        QVERIFY(box);
        const QString details = box->detailedText();
        QVERIFY(details.contains("VOXLIRO_EDITOR"));
        QVERIFY(details.contains("Skins/Other/x.htm"));
        QVERIFY(details.contains("Skins/gone.htm"));
        QVERIFY(QFile::exists(folder + "/Skins/basic.htm"));
        QVERIFY(QFile::exists(folder + "/Skins/main.htm"));       // lines may end in LF alone
        QVERIFY(QFile::exists(folder + "/Skins/Image/back.png")); // the last line has no end
        QVERIFY(QFile::exists(folder + "/pl.dat"));
    }

    void reinstallKeepsSettingsAndTheOldList() {
        const QString folder = home + "/.local/share/voxliro";
        WriteFile(folder + "/eq.dat", "<eqset>3</eqset>\r\n");
        WriteFile(folder + "/pl.dat", "<name>mine</name>\r\n<path>/music/mine.mp3</path>\r\n");
        Install(folder); // no skin.dat: nothing of the skins, and no failure for it
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        QVERIFY(!QFile::exists(folder + "/Skins/basic.htm"));
        QCOMPARE(Read(folder + "/eq.dat"), QByteArray("<eqset>3</eqset>\r\n"));
        QCOMPARE(Read(folder + "/pl.dat.bak"),
                 QByteArray("<name>mine</name>\r\n<path>/music/mine.mp3</path>\r\n"));
        QVERIFY(Read(folder + "/pl.dat").startsWith("<name>demo</name>\r\n"));
    }

    void cancelOnTheLicencePageChangesNothing() {
        const QStringList before = QDir(home).entryList(QDir::AllEntries | QDir::Hidden);
        CInstallDlg dialog;
        QTimer::singleShot(0, [] {
            auto* page = qobject_cast<CLicenseDlg*>(QApplication::activeModalWidget());
            QVERIFY(page);
            QTest::mouseClick(page->findChildren<QPushButton*>().last(), Qt::LeftButton);
        });
        QVERIFY(!dialog.Start());
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden), before);
        QCOMPARE(dialog.Status(), QString());
    }

private:
    void Install(const QString& folder) {
        m_dialog = std::make_unique<CInstallDlg>();
        m_dialog->StartWorker(folder);
        QTRY_VERIFY_WITH_TIMEOUT(m_dialog->Status().contains("설치하였습니다") ||
                                     m_dialog->Status().contains("실패"),
                                 20000);
        m_status = m_dialog->Status();
    }

    QTemporaryDir m_home;
    QString home, source, m_previous, m_status;
    std::unique_ptr<CInstallDlg> m_dialog;
};

QTEST_MAIN(TestSetup)
#include "test_setup.moc"
