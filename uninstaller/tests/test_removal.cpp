// The uninstaller: its list, what the second stage refuses to remove from a list it did not
// write, and the close requests to the player and the editor.

#include "platform/CloseRequestServer.h"
#include "platform/SpecialFolders.h"
#include "tests/ThrowawayHome.h"
#include "uninstaller/RemovalList.h"
#include "uninstaller/Uninstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <future>

namespace {

// A file that cannot be opened reads as "<missing>", so a missing file and an empty one give
// different results in a comparison.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestRemoval : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots, the _data ones included, so home is set by the
    // time they build paths from it. If a check here fails, no test runs, and so nothing is
    // written or removed under an empty home.
    void initTestCase() {
        QVERIFY(m_temp.isValid());
        home = m_temp.path() + "/home";
        UseThrowawayHome(home, "");
    }

    // Pins the exact bytes: CRLF after every line, the last one included, and the order of the
    // entries. Three of the folders passed in get a name appended, while the installation folder
    // is written just as it is given.
    void writesTheFourLines() {
        QCOMPARE(ComposeRemovalList("/h/Desktop", "/h/.local/lib", "/opt/x/voxliro",
                                    "/h/.local/share/applications"),
                 QByteArray("<file>/h/Desktop/VOXLIRO.desktop</file>\r\n"
                            "<file>/h/.local/lib/libxaudio.so</file>\r\n"
                            "<dir>/opt/x/voxliro</dir>\r\n"
                            "<dir>/h/.local/share/applications/voxliro</dir>\r\n"));
    }

    // Entries up to the first line that is neither; an over-long line is refused whole and
    // named by its number, and the lines after it still count.
    void readsTheList_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QByteArray>>("paths"); // folders end in "/"
        QTest::addColumn<QStringList>("refused");
        // The folder after the empty line is well formed and must still not be read. It is not
        // reported as refused either.
        QTest::newRow("an empty line ends it")
            << QByteArray("<file>/a/VOXLIRO.desktop</file>\r\n\r\n<dir>/b/voxliro</dir>\r\n")
            << QList<QByteArray>{"/a/VOXLIRO.desktop"} << QStringList();
        QTest::newRow("LF lines, no last end")
            << QByteArray("<dir>/b/voxliro</dir>\n<file>/c/libxaudio.so</file>")
            << QList<QByteArray>{"/b/voxliro/", "/c/libxaudio.so"} << QStringList();
        // Read in pieces, the line's tail would name another folder.
        QTest::newRow("an over-long line")
            << "<dir>/x" + QByteArray(4100, 'y') + "/home/u</dir>\r\n<dir>/b/voxliro</dir>\r\n"
            << QList<QByteArray>{"/b/voxliro/"} << QStringList{"1번째 줄 (4095바이트보다 긴 줄)"};
    }
    // Each row's content is parsed once, and the accepted entries and the refused lines are
    // compared in the order of the list.
    void readsTheList() {
        QFETCH(QByteArray, content);
        QFETCH(QList<QByteArray>, paths);
        QFETCH(QStringList, refused);
        const CRemovalList list = ParseRemovalList(content);
        QList<QByteArray> read;
        // The slash added to folders lets one list check both path and kind:
        // "<dir>/b/voxliro</dir>" has to come out as "/b/voxliro/", while a file keeps its bare
        // path.
        for (const CRemovalEntry& entry : list.entries)
            read.append(entry.path + (entry.folder ? "/" : ""));
        QCOMPARE(read, paths);
        QCOMPARE(list.refused, refused);
    }

    // The second stage takes the list's word only for what the installer made: the installation
    // folder it recognises by the first stage's list and program in it, and the desktop entry,
    // library and menu folder where this user's folders put them.
    void refusesWhatTheInstallerDidNotMake_data() {
        // folder and path make up the entry to be judged; removable is the verdict expected for
        // it.
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("removable");
        const QString install = home + "/apps/voxliro";
        // These folders really exist, so the rows that name them are about where a folder lies,
        // not about whether it is there.
        QDir().mkpath(home + "/Music/voxliro");
        QDir().mkpath(home + "/voxliro");
        QDir().mkpath(home + "/outside");
        QDir().mkpath(home + "/linked");
        QDir().mkpath(install + "/Skins");
        // Three links: linked/voxliro has the right name but leads to outside, Skins/Image leads
        // out of the installation folder from within, and apps-link is a second way to the folder
        // that holds the installation.
        QFile::link(home + "/outside", home + "/linked/voxliro");
        QFile::link(home + "/outside", install + "/Skins/Image");
        QFile::link(home + "/apps", home + "/apps-link");
        // The text stays as it is, with no shell to expand it; the entry must be refused in this
        // form too.
        QTest::newRow("$HOME as written") << true << "$HOME" << false;
        QTest::newRow("the root") << true << "/" << false;
        QTest::newRow("the home") << true << home << false;
        QTest::newRow("a user's folder") << true << home + "/Music" << false;
        QTest::newRow("~/voxliro") << true << home + "/voxliro" << false;
        QTest::newRow("another voxliro") << true << home + "/Music/voxliro" << false;
        QTest::newRow("a link out") << true << home + "/linked/voxliro" << false;
        // This path leads back to the installation folder itself, since apps/voxliro/../voxliro is
        // apps/voxliro. It is refused all the same because of the ".." in it.
        QTest::newRow("not clean") << true << install + "/../voxliro" << false;
        // Going up twice from apps/voxliro ends in the home, so this names the user's .bashrc
        // although the text begins with the installation folder.
        QTest::newRow("out by ..") << false << install + "/../../.bashrc" << false;
        QTest::newRow("relative") << true << "voxliro" << false;
        QTest::newRow("the installation folder") << true << install << true;
        // Followed through the link this is apps/voxliro, the installation folder, so the
        // different spelling does not matter.
        QTest::newRow("through a link") << true << home + "/apps-link/voxliro" << true;
        QTest::newRow("inside it") << true << install + "/Skins" << true;
        // The test never creates pl.dat: an entry may be allowed without its file being there.
        QTest::newRow("a file inside it") << false << install + "/pl.dat" << true;
        // The text lies inside the installation folder, but with the link followed the file is
        // outside/x.
        QTest::newRow("out by a link inside") << false << install + "/Skins/Image/x" << false;
        QTest::newRow("a user's file") << false << home + "/.bashrc" << false;
        QTest::newRow("the desktop entry") << false << home + "/Desktop/VOXLIRO.desktop" << true;
        QTest::newRow("another VOXLIRO.desktop")
            << false << home + "/Music/VOXLIRO.desktop" << false;
        QTest::newRow("the library") << false << home + "/.local/lib/libxaudio.so" << true;
        QTest::newRow("another libxaudio.so") << false << home + "/Music/libxaudio.so" << false;
        QTest::newRow("the menu folder")
            << true << home + "/.local/share/applications/voxliro" << true;
    }
    // Lets the first stage write a genuine list, finds the installed places from it, and then asks
    // about the row's path alone. That path is never in the list, and nothing is removed here.
    void refusesWhatTheInstallerDidNotMake() {
        QFETCH(bool, folder);
        QFETCH(QString, path);
        QFETCH(bool, removable);
        const QString install = home + "/apps/voxliro", templates = home + "/Templates";
        // The program has to be in place before WriteRemovalList copies it to Templates, because
        // Find compares the two copies.
        WriteFile(install + "/VOXLIRO_UNINSTALL", "program");
        QVERIFY(CUninstallation::WriteRemovalList(install, templates));
        const CInstalledPlaces places = CInstalledPlaces::Find(
            ParseRemovalList(Read(templates + "/uninstall.dat")).entries, templates);
        // Checked before the verdict: without a recognised installation folder, the rows inside it
        // would be refused for another reason. The resolved path equals install only while the
        // temporary directory's own path contains no links.
        QCOMPARE(places.installFolder, install);
        QCOMPARE(places.Refusal({folder, QFile::encodeName(path)}).isEmpty(), removable);
    }

    // A folder is the installation only when the first stage left its list there, naming that
    // folder, beside the same program.
    void recognisesTheInstallationFolder_data() {
        QTest::addColumn<QByteArray>("ownList"); // uninstall.dat in the folder, "-": none
        QTest::addColumn<QByteArray>("program"); // the program in the folder, "-": none
        QTest::addColumn<bool>("recognised");
        // The list the first stage would leave, cut down to the one line that matters here: the
        // folder naming itself.
        const QByteArray own = "<dir>" + (home + "/x/voxliro").toUtf8() + "</dir>\r\n";
        QTest::newRow("as the first stage left it") << own << QByteArray("program") << true;
        QTest::newRow("no list") << QByteArray("-") << QByteArray("program") << false;
        QTest::newRow("its list names another")
            << QByteArray("<dir>/opt/voxliro</dir>\r\n") << QByteArray("program") << false;
        QTest::newRow("no program") << own << QByteArray("-") << false;
        QTest::newRow("another program") << own << QByteArray("other") << false;
    }
    void recognisesTheInstallationFolder() {
        QFETCH(QByteArray, ownList);
        QFETCH(QByteArray, program);
        QFETCH(bool, recognised);
        const QString folder = home + "/x/voxliro", templates = home + "/Templates";
        // Clears what the previous row left behind; otherwise a row with "-" would still find the
        // earlier list or program.
        QDir(home + "/x").removeRecursively();
        QDir().mkpath(folder);
        if (ownList != "-")
            WriteFile(folder + "/uninstall.dat", ownList);
        if (program != "-")
            WriteFile(folder + "/VOXLIRO_UNINSTALL", program);
        // The copy in Templates has the same content in every row, so "other" in the folder is a
        // different program and "program" is the same one.
        WriteFile(templates + "/VOXLIRO_UNINSTALL", "program");
        const auto places = CInstalledPlaces::Find({{true, QFile::encodeName(folder)}}, templates);
        QCOMPARE(places.installFolder, recognised ? folder : QString());
    }

    // The second stage is the program working in the Templates folder, however the path to it
    // is spelled: a home or a Templates folder reached through a link is the same folder.
    void tellsTheSecondStage_data() {
        // current is the working folder, templates the Templates folder as it is spelled, and
        // second the expected answer.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("templates");
        QTest::addColumn<bool>("second");
        const QString real = m_temp.path() + "/real";
        QDir().mkpath(real + "/Templates");
        QDir().mkpath(real + "/voxliro");
        QDir().mkpath(real + "/elsewhere");
        // linked-home leads to real, so linked-home/Templates is real/Templates; Templates-link
        // leads to elsewhere. In the rows that use them for a true answer the two paths differ as
        // text and name one folder.
        QFile::link(real, m_temp.path() + "/linked-home");
        QFile::link(real + "/elsewhere", real + "/Templates-link");
        QTest::newRow("as written") << real + "/Templates" << real + "/Templates" << true;
        QTest::newRow("home through a link")
            << real + "/Templates" << m_temp.path() + "/linked-home/Templates" << true;
        QTest::newRow("Templates a link")
            << real + "/elsewhere" << real + "/Templates-link" << true;
        QTest::newRow("the installation folder")
            << real + "/voxliro" << m_temp.path() + "/linked-home/Templates" << false;
        QTest::newRow("no Templates folder") << real + "/voxliro" << real + "/none" << false;
    }
    void tellsTheSecondStage() {
        QFETCH(QString, current);
        QFETCH(QString, templates);
        QFETCH(bool, second);
        QCOMPARE(CUninstallation::IsSecondStage(current, templates), second);
    }

    // Both arguments are the same folder, once directly and once through a link, so comparing the
    // texts would not notice it. A list written here would tell the second stage to remove the
    // Templates folder with everything in it.
    void neverWritesAListNamingTheTemplatesFolder() {
        const QString real = m_temp.path() + "/real2";
        QDir().mkpath(real + "/Templates");
        QFile::link(real, m_temp.path() + "/linked-home2");
        WriteFile(real + "/Templates/VOXLIRO_UNINSTALL", "program");
        QVERIFY(!CUninstallation::WriteRemovalList(real + "/Templates",
                                                   m_temp.path() + "/linked-home2/Templates"));
        QVERIFY(!QFile::exists(real + "/Templates/uninstall.dat"));
    }

    // The second stage runs the copy it finds in its folder: a folder that is a link, or that
    // lets others in, is not used as it is. A missing one is made the user's alone.
    void theStageFolderIsTheUsersAlone() {
        const QString install = m_temp.path() + "/stage-test/voxliro";
        WriteFile(install + "/VOXLIRO_UNINSTALL", "uninstaller");
        QDir().mkpath(m_temp.path() + "/stage-test/elsewhere");
        const QString link = m_temp.path() + "/stage-test/link";
        QFile::link(m_temp.path() + "/stage-test/elsewhere", link);
        QVERIFY(!CUninstallation::WriteRemovalList(install, link));
        QVERIFY(!QFile::exists(link + "/VOXLIRO_UNINSTALL"));

        const QString stage = m_temp.path() + "/stage-test/cache/voxliro-uninstall";
        QVERIFY(CUninstallation::WriteRemovalList(install, stage));
        QCOMPARE(QFileInfo(stage).permissions() & 0x0077, QFileDevice::Permissions());
        QVERIFY(QFile::setPermissions(stage, QFileDevice::Permissions(0x7777)));
        QVERIFY(CUninstallation::WriteRemovalList(install, stage));
        QCOMPARE(QFileInfo(stage).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(Read(stage + "/VOXLIRO_UNINSTALL"), QByteArray("uninstaller"));
    }

    void secondStageRemovesOnlyWhatItMay() {
        const QString templates = home + "/Templates", install = home + "/apps/voxliro";
        WriteFile(install + "/VOXLIRO", "program");
        WriteFile(install + "/VOXLIRO_UNINSTALL", "uninstaller");
        WriteFile(install + "/Skins/basic.htm", "skin");
        WriteFile(home + "/Desktop/VOXLIRO.desktop", "entry");
        WriteFile(home + "/voxliro/keep.txt", "the user's");
        WriteFile(home + "/Music/VOXLIRO.desktop", "the user's");
        WriteFile(home + "/outside/keep.txt", "the user's");
        QFile::remove(install + "/Skins/Image");
        QFile::link(home + "/outside", install + "/Skins/Image"); // a link inside the folder
        WriteFile(home + "/.bashrc", "the user's");
        QVERIFY(CUninstallation::WriteRemovalList(install, templates));
        // Lines another program slipped into the list.
        WriteFile(templates + "/uninstall.dat",
                  "<dir>$HOME</dir>\r\n<dir>/</dir>\r\n<file>" + (home + "/.bashrc").toUtf8() +
                      "</file>\r\n<dir>" + (home + "/voxliro").toUtf8() + "</dir>\r\n<file>" +
                      (home + "/Music/VOXLIRO.desktop").toUtf8() + "</file>\r\n" +
                      Read(templates + "/uninstall.dat"));
        const CUninstallation::Result result = CUninstallation::RemoveListed(templates);
        QVERIFY(result.listFound);
        QCOMPARE(result.entries, 9);
        QCOMPARE(result.refused.size(), 5);
        QVERIFY(result.refused[2].startsWith(home + "/.bashrc"));
        QCOMPARE(result.failed, QStringList());
        QVERIFY(!QFileInfo::exists(install));
        QVERIFY(!QFileInfo::exists(home + "/Desktop/VOXLIRO.desktop"));
        for (const char* kept :
             {"/outside/keep.txt", "/voxliro/keep.txt", "/Music/VOXLIRO.desktop", "/.bashrc"})
            QCOMPARE(Read(home + kept), QByteArray("the user's"));
        QVERIFY(!QFile::exists(templates + "/uninstall.dat"));
        // The stage folder goes with the program's copy in it.
        QVERIFY(!QFileInfo::exists(templates));
        // Run again: no list, nothing to do, nothing to say.
        QVERIFY(!CUninstallation::RemoveListed(templates).listFound);
    }

    // Both servers live in this thread and need its event loop to answer, while
    // CloseRunningPrograms waits for their answers. It therefore runs in a second thread.
    void closesThePlayerOnceAndTheEditorUntilGone() {
        int playerAsked = 0, editorAsked = 0;
        CCloseRequestServer player("VOXLIRO PLAYER", [&] {
            ++playerAsked;
            return false; // even a player that stays open is asked only once
        });
        // Declared before the server is made, because the callback captures the pointer by
        // reference and uses it later to delete the server.
        CCloseRequestServer* editor = nullptr;
        editor = new CCloseRequestServer("VOXLIRO EDITOR", [&] {
            // The first time the user keeps the editor open to save.
            if (++editorAsked < 2)
                return false;
            // The server is still running this callback, so it must not be deleted on the spot;
            // deleteLater leaves that to the event loop.
            editor->deleteLater();
            return true;
        });
        auto done = std::async(std::launch::async, [] { CUninstallation::CloseRunningPrograms(); });
        // Looks without waiting whether the thread has finished, and handles events for 5 ms
        // between looks. A blocking wait would leave the requests unanswered and never end.
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            QTest::qWait(5);
        QCOMPARE(playerAsked, 1);
        // The first request is declined and the second accepted; after that no editor is left to
        // ask.
        QCOMPARE(editorAsked, 2);
    }

private:
    // Deletes its directory, and so everything the tests wrote below it, when the test object is
    // destroyed.
    QTemporaryDir m_temp;
    QString home;
};

// Supplies main() with the application object whose event loop the last test relies on.
QTEST_MAIN(TestRemoval)
#include "test_removal.moc"
