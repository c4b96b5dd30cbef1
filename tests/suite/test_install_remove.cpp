// The suite installed by the installer's worker into a throwaway home and removed by the
// uninstaller's two stages: nothing the installer made remains, and the user's files stay.

#include "installer/InstallDlg.h"
#include "platform/SpecialFolders.h"
#include "tests/ThrowawayHome.h"
#include "uninstaller/Uninstallation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every file below a folder, relative to it.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

class TestInstallRemove : public QObject {
    Q_OBJECT
private slots:
    void installsAndRemovesEverything() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString home = temp.path() + "/home", source = temp.path() + "/source";
        UseThrowawayHome(
            home, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/Templates\"\n");
        WriteFile(home + "/Music/song.mp3", "the user's");
        WriteFile(home + "/.local/share/applications/other.desktop", "another program's");
        const QStringList before = FilesBelow(home);

        for (const char* name : {"VOXLIRO", "VOXLIRO_EDITOR", "VOXLIRO_UNINSTALL", "libxaudio.so",
                                 "demo.mp3", "voxliro.png", "Skins/basic.htm"})
            WriteFile(source + '/' + name, name);
        WriteFile(source + "/skin.dat", "Skins/basic.htm\r\n");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(source);
        const QString install = home + "/.local/share/voxliro";
        {
            CInstallDlg dialog;
            dialog.StartWorker(install);
            QTRY_COMPARE_WITH_TIMEOUT(dialog.Status(), QString("VOXLIRO를 설치하였습니다."), 20000);
        }
        QDir::setCurrent(previous);
        QVERIFY(QFile::exists(install + "/Skins/basic.htm"));
        QVERIFY(QFile::exists(home + "/Desktop/VOXLIRO.desktop"));
        QVERIFY(QFile::exists(home + "/.local/lib/libxaudio.so"));
        QVERIFY(QFile::exists(home + "/.local/share/applications/voxliro/VOXLIRO 편집기.desktop"));
        WriteFile(install + "/eq.dat", "made by the player");

        // First stage from the installation folder, second stage in Templates.
        const QString templates = CSpecialFolders::Templates();
        QVERIFY(CUninstallation::WriteRemovalList(install, templates));
        QVERIFY(QFile::exists(templates + "/VOXLIRO_UNINSTALL"));
        const CUninstallation::Result result = CUninstallation::RemoveListed(templates);
        QVERIFY(result.listFound);
        QCOMPARE(result.skipped, QStringList());

        // Left: the user's files, the uninstaller's copy, and the desktop's menu cache where its
        // tool is installed (refreshed, not ours).
        QStringList after = FilesBelow(home);
        after.removeOne("Templates/VOXLIRO_UNINSTALL");
        after.removeOne(".local/share/applications/mimeinfo.cache");
        QCOMPARE(after.join(" "), before.join(" "));
        QVERIFY(!QFileInfo::exists(install));
        QVERIFY(!QFileInfo::exists(home + "/.local/share/applications/voxliro"));
    }
};

QTEST_MAIN(TestInstallRemove)
#include "test_install_remove.moc"
