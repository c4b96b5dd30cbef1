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

class TestRemoval : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_temp.isValid());
        home = m_temp.path() + "/home";
        UseThrowawayHome(home, "");
    }

    void writesTheFourLines() {
        QCOMPARE(ComposeRemovalList("/h/Desktop", "/h/.local/lib", "/opt/x/voxliro",
                                    "/h/.local/share/applications"),
                 QByteArray("<file>/h/Desktop/VOXLIRO.desktop</file>\r\n"
                            "<file>/h/.local/lib/libxaudio.so</file>\r\n"
                            "<dir>/opt/x/voxliro</dir>\r\n"
                            "<dir>/h/.local/share/applications/voxliro</dir>\r\n"));
    }

    void readsUpToTheFirstOtherLine() {
        const auto entries =
            ParseRemovalList("<file>/a/VOXLIRO.desktop</file>\r\n\r\n<dir>/b/voxliro</dir>\r\n");
        QCOMPARE(entries.size(), size_t(1));
        QCOMPARE(entries[0].path, QByteArray("/a/VOXLIRO.desktop"));
        const auto both = ParseRemovalList("<dir>/b/voxliro</dir>\n<file>/c/libxaudio.so</file>");
        QCOMPARE(both.size(), size_t(2));
        QVERIFY(both[0].folder && !both[1].folder);
        QCOMPARE(both[1].path, QByteArray("/c/libxaudio.so"));
    }

    void refusesWhatTheInstallerDidNotMake_data() {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("removable");
        QDir().mkpath(home + "/Music/voxliro");
        QDir().mkpath(home + "/outside");
        QDir().mkpath(home + "/linked");
        QFile::link(home + "/outside", home + "/linked/voxliro");
        QTest::newRow("$HOME as written") << true << "$HOME" << false;
        QTest::newRow("the root") << true << "/" << false;
        QTest::newRow("the home") << true << home << false;
        QTest::newRow("a user's folder") << true << home + "/Music" << false;
        QTest::newRow("a link out") << true << home + "/linked/voxliro" << false;
        QTest::newRow("not clean") << true << home + "/Music/../Music/voxliro" << false;
        QTest::newRow("relative") << true << "voxliro" << false;
        QTest::newRow("an installation folder") << true << home + "/Music/voxliro" << true;
        QTest::newRow("a user's file") << false << home + "/.bashrc" << false;
        QTest::newRow("the desktop entry") << false << home + "/Desktop/VOXLIRO.desktop" << true;
        QTest::newRow("the library") << false << home + "/.local/lib/libxaudio.so" << true;
    }
    void refusesWhatTheInstallerDidNotMake() {
        QFETCH(bool, folder);
        QFETCH(QString, path);
        QFETCH(bool, removable);
        QCOMPARE(CUninstallation::Refusal({folder, QFile::encodeName(path)}).isEmpty(), removable);
    }

    void secondStageRemovesOnlyWhatItMay() {
        const QString templates = home + "/Templates", install = home + "/apps/voxliro";
        WriteFile(install + "/VOXLIRO", "program");
        WriteFile(install + "/Skins/basic.htm", "skin");
        WriteFile(home + "/outside/keep.txt", "the user's");
        QFile::link(home + "/outside", install + "/Skins/Image"); // a link inside the folder
        WriteFile(home + "/.bashrc", "the user's");
        WriteFile(templates + "/uninstall.dat",
                  "<dir>$HOME</dir>\r\n<dir>/</dir>\r\n<file>" + (home + "/.bashrc").toUtf8() +
                      "</file>\r\n<dir>" + install.toUtf8() + "</dir>\r\n");
        const CUninstallation::Result result = CUninstallation::RemoveListed(templates);
        QVERIFY(result.listFound);
        QCOMPARE(result.skipped.size(), 3);
        QVERIFY(result.skipped[2].startsWith(home + "/.bashrc"));
        QVERIFY(!QFileInfo::exists(install));
        QVERIFY(QFile::exists(home + "/outside/keep.txt"));
        QVERIFY(QFile::exists(home + "/.bashrc"));
        QVERIFY(!QFile::exists(templates + "/uninstall.dat"));
        // Run again: no list, nothing to do, nothing to say.
        QVERIFY(!CUninstallation::RemoveListed(templates).listFound);
    }

    void closesThePlayerOnceAndTheEditorUntilGone() {
        int playerAsked = 0, editorAsked = 0;
        CCloseRequestServer player("VOXLIRO PLAYER", [&] {
            ++playerAsked;
            return false; // even a player that stays open is asked only once
        });
        CCloseRequestServer* editor = nullptr;
        editor = new CCloseRequestServer("VOXLIRO EDITOR", [&] {
            // The first time the user keeps the editor open to save.
            if (++editorAsked < 2)
                return false;
            editor->deleteLater();
            return true;
        });
        auto done = std::async(std::launch::async, [] { CUninstallation::CloseRunningPrograms(); });
        while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            QTest::qWait(5);
        QCOMPARE(playerAsked, 1);
        QCOMPARE(editorAsked, 2);
    }

private:
    QTemporaryDir m_temp;
    QString home;
};

QTEST_MAIN(TestRemoval)
#include "test_removal.moc"
