// The installer: skin.dat as it has always been read, the folder choice, desktop entries, and the
// worker installing a small source folder into a throwaway home.

#include "installer/DesktopEntry.h"
#include "installer/InstallDlg.h"
#include "installer/LicenseDlg.h"
#include "installer/SkinManifest.h"
#include "platform/DesktopEntryId.h"
#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"
#include "tests/ThrowawayHome.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Every file, folder and link below a folder, relative to it.
QStringList EntriesBelow(const QString& folder) {
    QStringList entries;
    // Hidden and System bring in dot folders such as .local and links that point at nothing, so
    // leftovers of those kinds show up in a comparison too.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order; sorting lets lists taken before and after a run be compared
    // directly.
    entries.sort();
    return entries;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    // The marker tells a missing file from an empty one, and lets a test expect absence through an
    // ordinary comparison.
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
        // The desktop folder gets a name other than "Desktop", so a shortcut found there proves
        // that the configured folder was used.
        UseThrowawayHome(home, "XDG_DESKTOP_DIR=\"$HOME/바탕화면\"\n");
        for (const char* name :
             {"VOXLIRO", "VOXLIRO_EDITOR", "VOXLIRO_UNINSTALL", "libxaudio.so", "demo.mp3",
              "Skins/basic.htm", "Skins/main.htm", "Skins/Image/back.png"}) {
            WriteFile(source + '/' + name, QByteArray("contents of ") + name);
        }
        // Only the player gets the executable bit; installsIntoTheFolder checks that copying keeps
        // it.
        QFile::setPermissions(source + "/VOXLIRO", QFile::ReadOwner | QFile::ExeOwner);
        m_previous = QDir::currentPath();
        // The worker takes the current folder as its installation source when it starts, so this
        // has to come before any StartWorker.
        QDir::setCurrent(source);
    }
    void cleanup() {
        // The test leaves the source folder before it is deleted, so the process is not left in a
        // folder that no longer exists.
        QDir::setCurrent(m_previous);
        QDir(m_home.path()).removeRecursively();
        // removeRecursively deletes the temporary folder itself as well, but m_home serves all
        // tests, so the folder is made again for the next init.
        QDir().mkpath(m_home.path());
    }

    // skin.dat lines without their ends; an over-long line is refused whole ("<too long>") and
    // the lines after it still count.
    void readsSkinManifestLines_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("names");
        QTest::newRow("CR LF lines") << QByteArray("Skins/a.htm\r\nSkins/Image/b.png\r\nc\r\n")
                                     << QList<QByteArray>{"Skins/a.htm", "Skins/Image/b.png", "c"};
        QTest::newRow("LF lines") << QByteArray("Skins/a.htm\nSkins/b.htm")
                                  << QList<QByteArray>{"Skins/a.htm", "Skins/b.htm"};
        QTest::newRow("over-long line") << QByteArray(5000, 'x') + "\r\nSkins/a.htm\r\n"
                                        << QList<QByteArray>{"<too long>", "Skins/a.htm"};
        // The limit counts the line end: 4093 + 2 = 4095 bytes just fits, 4094 + 2 = 4096 is one
        // too many. The final "z" has no line end and still counts.
        QTest::newRow("4095 bytes with CR LF")
            << QByteArray(4093, 'x') + "\r\n" + QByteArray(4094, 'y') + "\r\nz"
            << QList<QByteArray>{QByteArray(4093, 'x'), "<too long>", "z"};
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    }
    void readsSkinManifestLines() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, names);
        QList<QByteArray> read;
        // A line that is too long is compared by its mark, not by whatever text the splitter
        // leaves in it.
        for (const CTextLine& line : SkinManifestLines(content))
            read.append(line.tooLong ? QByteArray("<too long>") : line.text);
        QCOMPARE(read, names);
    }

    void keepsManifestNamesInsideTheFolder() {
        QVERIFY(IsInsideFolder("Skins/Image/a.png"));
        // Two dots inside a longer part are an ordinary name; only a part that is exactly ".."
        // climbs.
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
        // Without a choice the page offers the default folder, which follows the home folder set
        // in init.
        QCOMPARE(page.InstallFolder(), home + "/.local/share/voxliro");
    }

    // A program path is quoted only when it holds a reserved character: xdg-open outside the big
    // desktops runs a quoted path as it stands, quotes and all.
    void quotesExecOnlyWhereNeededAndEscapesValues() {
        const QByteArray text = DesktopEntryText(
            {"/opt/my apps/$x\\\"VOXLIRO", "VOXLIRO 편집기", "설명", "/opt/my apps", "", "Audio;"});
        QVERIFY(text.contains("Exec=\"/opt/my apps/\\\\$x\\\\\\\\\\\\\"VOXLIRO\"\n"));
        QVERIFY(text.contains("Name=VOXLIRO 편집기\n"));
        QVERIFY(text.contains("Comment=설명\n"));
        QVERIFY(text.contains("Path=/opt/my apps\n"));
        QVERIFY(!text.contains("Icon="));
        QVERIFY(!text.contains("StartupWMClass="));
        QVERIFY(text.contains("Categories=Audio;\n"));
        CShortcut plain{"/opt/100%/VOXLIRO", "VOXLIRO", "VOXLIRO", "/opt", "", ""};
        plain.mimeTypes = "audio/mpeg;";
        plain.fileCode = "%f";
        plain.windowClass = "voxliro";
        const QByteArray plainText = DesktopEntryText(plain);
        QVERIFY2(plainText.contains("Exec=/opt/100%%/VOXLIRO %f\n"), plainText.constData());
        QVERIFY(plainText.contains("StartupWMClass=voxliro\n"));
        QVERIFY(!plainText.contains("Comment="));
    }

    void installsIntoTheFolder() {
        WriteFile(source + "/skin.dat",
                  "Skins/basic.htm\r\nSkins/main.htm\r\nSkins/Image/back.png\r\n");
        const QString folder = home + "/.local/share/voxliro";
        // A root's umask may take every bit from others; the users still run and read the
        // installation, and seed their own lists from its pl.dat.
        const mode_t umask = ::umask(077);
        Install(folder);
        ::umask(umask);
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        for (const char* name :
             {"VOXLIRO", "VOXLIRO_EDITOR", "VOXLIRO_UNINSTALL", "libxaudio.so", "demo.mp3",
              "Skins/basic.htm", "Skins/main.htm", "Skins/Image/back.png"}) {
            QCOMPARE(Read(folder + '/' + name), QByteArray("contents of ") + name);
        }
        QVERIFY(QFileInfo(folder + "/VOXLIRO").isExecutable());
        for (const QString& path : {folder, folder + "/Skins", folder + "/Skins/Image"})
            QCOMPARE(QFileInfo(path).permissions() & QFile::ReadOther, QFile::ReadOther);
        QCOMPARE(QFileInfo(folder + "/pl.dat").permissions() & QFile::ReadOther, QFile::ReadOther);
        QCOMPARE(Read(home + "/.local/lib/libxaudio.so"), QByteArray("contents of libxaudio.so"));
        QCOMPARE(Read(folder + "/pl.dat"),
                 "<name>demo</name>\r\n<path>" + (folder + "/demo.mp3").toUtf8() + "</path>\r\n");

        const QString menu = home + "/.local/share/applications/voxliro/";
        // The player's entries take MP3 files ("Open with"), the others none.
        const struct {
            QString path, program;
            bool player;            // belongs among the media players
            QByteArray files;       // what Exec ends in: the files it opens
            QByteArray windowClass; // the program's windows' class
        } entries[] = {
            {home + "/바탕화면/VOXLIRO.desktop", "VOXLIRO", true, " %F", "voxliro"},
            {menu + "VOXLIRO.desktop", "VOXLIRO", true, " %F", "voxliro"},
            {menu + "VOXLIRO 편집기.desktop", "VOXLIRO_EDITOR", true, " %f", "voxliro-editor"},
            {menu + "Uninstall(삭제).desktop", "VOXLIRO_UNINSTALL", false, "",
             "VOXLIRO_UNINSTALL"}};
        const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
        QVERIFY2(!validate.isEmpty(), "desktop-file-validate is missing (scripts/setup.sh)");
        for (const auto& entry : entries) {
            const QByteArray text = Read(entry.path);
            QVERIFY2(text.contains("Exec=" + (folder + '/' + entry.program).toUtf8() + entry.files +
                                   "\n"),
                     text.constData());
            QVERIFY(text.contains("\nStartupWMClass=" + entry.windowClass + "\n"));
            QCOMPARE(text.contains("\nMimeType=audio/mpeg;\n"), !entry.files.isEmpty());
            QVERIFY(text.contains("Path=" + folder.toUtf8() + "\n"));
            QCOMPARE(text.contains("Categories=AudioVideo;"), entry.player);
            QVERIFY(QFileInfo(entry.path).isExecutable());
            QProcess check;
            check.start(validate, {entry.path});
            QVERIFY(check.waitForFinished(10000));
            const QByteArray said = check.readAllStandardOutput() + check.readAllStandardError();
            QVERIFY2(check.exitCode() == 0 && said.isEmpty(), said.constData());
        }
        // The installed programs name the menu's entries as theirs, by the entries' ids.
        QCOMPARE(DesktopEntryId(folder, "voxliro", SuiteLayout::PlayerLink),
                 QString("voxliro-VOXLIRO"));
        QCOMPARE(DesktopEntryId(folder, "voxliro-editor", SuiteLayout::EditorLink),
                 QString("voxliro-VOXLIRO 편집기"));
        QCOMPARE(DesktopEntryId(home, "voxliro", SuiteLayout::PlayerLink), QString("voxliro"));
    }

    void countsAndListsFailedSteps() {
        // A line in a folder the installer does not make names no file; an over-long line is
        // refused whole, and the lines after it, LF-ended or without an end, still count.
        WriteFile(source + "/skin.dat", "Skins/basic.htm\r\nSkins/Other/x.htm\r\n" +
                                            QByteArray(5000, 'x') +
                                            "\r\nSkins/main.htm\nSkins/Image/back.png");
        // With the song gone its copy fails, but the later steps still run, so pl.dat is expected
        // at the end.
        QFile::remove(source + "/demo.mp3");
        const QString folder = home + "/apps/voxliro";
        Install(folder);
        // The three are the missing demo.mp3, the file in Skins/Other, a folder that MakeFolders
        // does not create, and the over-long third line. Each failed copy or refused line counts
        // once.
        QCOMPARE(m_status, QString("설치 중 3개 단계가 실패했습니다."));
        auto* box = m_dialog->findChild<QMessageBox*>();
        // The box is looked up as a child of the window, which Install keeps alive in m_dialog.
        QVERIFY(box);
        QVERIFY(box->text().startsWith("VOXLIRO를 설치했지만 3개 단계가 실패했습니다."));
        const QString details = box->detailedText();
        QVERIFY(details.contains("demo.mp3"));
        QVERIFY(details.contains("Skins/Other/x.htm"));
        QVERIFY(details.contains("skin.dat의 3번째 줄"));
        // These names stand before, between and after the bad lines, which shows that a bad line
        // does not end the reading.
        for (const char* name : {"Skins/basic.htm", "Skins/main.htm", "Skins/Image/back.png"})
            QVERIFY(QFile::exists(folder + '/' + name));
        QVERIFY(QFile::exists(folder + "/pl.dat"));
    }

    // Without its programs in place an installation is no installation: no shortcut to a missing
    // program, nothing of this run left, and the window says so.
    void failsWithoutItsProgramsAndLeavesNothing_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no player") << "VOXLIRO"
                                   << "/apps/voxliro";
        QTest::newRow("no uninstaller") << "VOXLIRO_UNINSTALL"
                                        << "/apps/voxliro";
        QTest::newRow("no library") << "libxaudio.so"
                                    << "/apps/voxliro";
        // A file where a folder should be: nothing can be made inside it.
        QTest::newRow("no folder") << ""
                                   << "/file/voxliro";
    }
    void failsWithoutItsProgramsAndLeavesNothing() {
        QFETCH(QString, missing);
        QFETCH(QString, folder);
        WriteFile(source + "/skin.dat", "Skins/basic.htm\r\n");
        // Serves two purposes: the "no folder" row tries to install below this file, where mkdir
        // must fail, and in every row it is a user's file that has to survive the undoing.
        WriteFile(home + "/file", "the user's");
        WriteFile(home + "/Desktop/mine.txt", "the user's");
        if (!missing.isEmpty())
            QFile::remove(source + '/' + missing);
        // Taken after the user's files are in place and before the worker starts, so any
        // difference afterwards comes from the run.
        const QStringList before = EntriesBelow(home);
        Install(home + folder);
        QCOMPARE(m_status, QString("VOXLIRO를 설치하지 못했습니다."));
        auto* box = m_dialog->findChild<QMessageBox*>();
        QVERIFY(box);
        QVERIFY(box->text().startsWith("VOXLIRO를 설치하지 못했습니다."));
        // Programs are copied in order: player, editor, uninstaller, library. Without the library
        // three programs are already in place when the copy fails, and they have to go again,
        // together with voxliro and the apps folder made for it.
        QCOMPARE(EntriesBelow(home), before);
    }

    // A reinstall puts the demo list in pl.dat and keeps the user's own list beside it; a user's
    // list or its backup is never overwritten by the demo list.
    void reinstallKeepsTheUsersPlaylist_data() {
        QTest::addColumn<QByteArray>("list");   // pl.dat before, empty: none
        QTest::addColumn<QByteArray>("backup"); // pl.dat.bak before, empty: none
        QTest::addColumn<QByteArray>("listAfter");
        QTest::addColumn<QByteArray>("backupAfter");
        const QByteArray mine = "<name>mine</name>\r\n<path>/music/mine.mp3</path>\r\n";
        const QByteArray newer = "<name>new</name>\r\n<path>/music/new.mp3</path>\r\n";
        const QByteArray demo = "demo";
        QTest::newRow("first install") << QByteArray() << QByteArray() << demo << QByteArray();
        QTest::newRow("the user's list") << mine << QByteArray() << demo << mine;
        // pl.dat already is the demo list, so it is simply written again and the older backup
        // stays as it was.
        QTest::newRow("a third install") << demo << mine << demo << mine;
        // The backup equals the current list, so nothing is lost when pl.dat is replaced.
        QTest::newRow("kept already") << mine << mine << demo << mine;
        // Two different lists of the user's: replacing either would lose one, so the worker leaves
        // both.
        QTest::newRow("list and backup the user's") << newer << mine << newer << mine;
    }
    void reinstallKeepsTheUsersPlaylist() {
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, backup);
        QFETCH(QByteArray, listAfter);
        QFETCH(QByteArray, backupAfter);
        const QString folder = home + "/.local/share/voxliro";
        const QByteArray demo =
            "<name>demo</name>\r\n<path>" + (folder + "/demo.mp3").toUtf8() + "</path>\r\n";
        // The real demo list contains the installation path, so the rows only say "demo" and it is
        // filled in here; other texts pass through unchanged.
        const auto expand = [&](const QByteArray& text) { return text == "demo" ? demo : text; };
        // Settings that the installer does not write must survive a reinstall.
        WriteFile(folder + "/eq.dat", "<eqset>3</eqset>\r\n");
        if (!list.isEmpty())
            WriteFile(folder + "/pl.dat", expand(list));
        if (!backup.isEmpty())
            WriteFile(folder + "/pl.dat.bak", expand(backup));
        Install(folder); // no skin.dat: nothing of the skins, and no failure for it
        // Also holds for the row where both lists are left alone: keeping them is not counted as a
        // failed step.
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        QVERIFY(!QFile::exists(folder + "/Skins/basic.htm"));
        QCOMPARE(Read(folder + "/eq.dat"), QByteArray("<eqset>3</eqset>\r\n"));
        QCOMPARE(Read(folder + "/pl.dat"), expand(listAfter));
        QCOMPARE(Read(folder + "/pl.dat.bak"),
                 backupAfter.isEmpty() ? QByteArray("<missing>") : expand(backupAfter));
    }

    void cancelOnTheLicencePageChangesNothing() {
        const QStringList before = QDir(home).entryList(QDir::AllEntries | QDir::Hidden);
        CInstallDlg dialog;
        // Start() blocks in the modal page's own event loop, so the click has to be queued
        // beforehand; the timer fires once that loop runs.
        QTimer::singleShot(0, [] {
            auto* page = qobject_cast<CLicenseDlg*>(QApplication::activeModalWidget());
            QVERIFY(page);
            // Cancel is the last control in the page's template, and this click depends on that
            // order.
            QTest::mouseClick(page->findChildren<QPushButton*>().last(), Qt::LeftButton);
        });
        QVERIFY(!dialog.Start());
        QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::Hidden), before);
        // An empty status shows that no worker reported anything.
        QCOMPARE(dialog.Status(), QString());
    }

    // Cancel and Escape close the window whether a worker runs or none could be started.
    void cancelClosesWithoutAWorker_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelClosesWithoutAWorker() {
        QFETCH(bool, escape);
        CInstallDlg dialog;
        dialog.show();
        // Key and mouse events are only sent once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(CancelButton(dialog), Qt::LeftButton);
        // Checked without waiting: with no worker to stop, the window has to be closed by the time
        // the key or click returns.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Cancel while a step takes long (here a desktop tool that hangs): the worker stops at once,
    // everything this run made goes, and the window closes.
    void cancelStopsTheWorkerAndTakesBackWhatItMade_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    void cancelStopsTheWorkerAndTakesBackWhatItMade() {
        QFETCH(bool, escape);
        const QString tools = m_home.path() + "/tools";
        // Stands in for the desktop tool that the worker runs right after writing the desktop
        // shortcut. Left alone, it would hold that step until the worker's own limit of 100 waits
        // of 100 ms, about 10 seconds.
        WriteFile(tools + "/gio", "#!/bin/sh\nsleep 60\n");
        // The executable bit is needed for the worker's search of PATH to find the script.
        QFile::setPermissions(tools + "/gio", QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        // Put first, so that this gio is found before an installed one.
        qputenv("PATH", tools.toUtf8() + ':' + path);
        const QString folder = home + "/.local/share/voxliro";
        // The tools folder lies beside home, not in it, so it does not appear in the list.
        const QStringList before = EntriesBelow(home);
        CInstallDlg dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.StartWorker(folder);
        // The desktop's entry is marked trusted once it is written.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home + "/바탕화면/VOXLIRO.desktop"), 20000);
        // The shortcut exists slightly before the tool is started; the pause lets the worker get
        // into its wait for the tool, which is the case to be tested.
        QTest::qWait(100);
        QElapsedTimer timer;
        timer.start();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(CancelButton(dialog), Qt::LeftButton);
        // PATH is restored ahead of the checks below, since a failing one would return and leave
        // the changed value to later tests.
        qputenv("PATH", path);
        // The worker looks for a stop request about every 100 ms, then kills the tool and waits up
        // to 1 second for it, so 2 seconds leave room for the undoing. Waiting the tool out would
        // take far longer.
        QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
        QVERIFY(!dialog.isVisible());
        // By now programs, library, song, playlist and the desktop shortcut had been made; all
        // must be gone, along with the folders created for them.
        QCOMPARE(EntriesBelow(home), before);
    }

private:
    void Install(const QString& folder) {
        // The window is kept in a member so that tests can examine its message box after the run;
        // the next Install replaces it.
        m_dialog = std::make_unique<CInstallDlg>();
        // Goes straight to the worker, past the licence page. The wait that follows also runs the
        // event loop, without which the worker's queued status and finish calls would never reach
        // the window.
        m_dialog->StartWorker(folder);
        // The end has come when only OK is enabled.
        QTRY_VERIFY_WITH_TIMEOUT(!CancelButton(*m_dialog)->isEnabled(), 20000);
        m_status = m_dialog->Status();
    }
    // Finds the button by its label, so the text here has to match the window's caption exactly.
    static QPushButton* CancelButton(const CInstallDlg& dialog) {
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "취소")
                return button;
        }
        return nullptr;
    }

    QTemporaryDir m_home;
    QString home, source, m_previous, m_status;
    std::unique_ptr<CInstallDlg> m_dialog;
};

// Supplies a main that creates the application object and runs the private slots. The moc file is
// included below because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestSetup)
#include "test_setup.moc"
