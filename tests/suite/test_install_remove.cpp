// The suite installed by the installer's worker into a throwaway home, installed again, and
// removed by the uninstaller's two stages: through a home reached by a symbolic link, with a
// removal list another program added lines to, and on a full disk. Nothing the installer made
// remains, and nothing outside the installation is touched.

#include "installer/InstallDlg.h"
#include "platform/SpecialFolders.h"
#include "tests/ThrowawayHome.h"
#include "uninstaller/Uninstallation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

// Every file and link below a folder, relative to it, with the bytes of each file.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "<link>";
        files << QDir(folder).relativeFilePath(path) + '=' + QString::fromUtf8(bytes.toHex());
    }
    files.sort();
    return files;
}

// What the programs leave besides the installation: the desktop's menu cache where its tool is
// installed (refreshed, not ours). The uninstaller's second stage takes its copy away.
QStringList WithoutLeftovers(QStringList files) {
    files.removeIf([](const QString& file) {
        return file.startsWith(".local/share/applications/mimeinfo.cache=") ||
               file.startsWith(".filler=");
    });
    return files;
}

// A disk that can be made full: a small tmpfs mounted in a mount namespace of the test's own
// where the test may mount (root, as in CI), else every write of the process refused as past
// the file size limit, which the programs see as a disk without room.
class CFullDisk {
public:
    explicit CFullDisk(const QString& folder) : m_folder(folder) {
        const QByteArray path = QFile::encodeName(folder);
        m_tmpfs = ::unshare(CLONE_NEWNS) == 0 &&
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  ::mount("tmpfs", path.constData(), "tmpfs", 0, "size=4m,mode=0755") == 0;
        ::signal(SIGXFSZ, SIG_IGN);
    }
    ~CFullDisk() {
        Free();
        if (m_tmpfs)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool RealFileSystem() const { return m_tmpfs; }

    // Leaves room bytes free (with the size limit: no file may grow past room bytes).
    void Fill(qint64 room = 0) {
        if (!m_tmpfs) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            m_limit = limit;
            limit.rlim_cur = rlim_t(room);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        QFile filler(m_folder + "/.filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        QVERIFY(filler.resize(std::max<qint64>(0, filler.size() - room)));
    }
    void Free() {
        if (m_tmpfs)
            QFile::remove(m_folder + "/.filler");
        else if (m_limit)
            ::setrlimit(RLIMIT_FSIZE, &*m_limit);
        m_limit.reset();
    }

private:
    QString m_folder;
    bool m_tmpfs = false;
    std::optional<rlimit> m_limit;
};

} // namespace

class TestInstallRemove : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_temp.isValid());
        // The home is reached through a link, as on systems whose /home is one.
        m_realHome = m_temp.path() + "/real-home";
        home = m_temp.path() + "/home";
        source = m_temp.path() + "/source";
        QDir().mkpath(m_realHome);
        QVERIFY(QFile::link(m_realHome, home));
        m_disk = std::make_unique<CFullDisk>(m_realHome);
        UseThrowawayHome(
            home, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_TEMPLATES_DIR=\"$HOME/Templates\"\n");
        WriteFile(home + "/Music/song.mp3", "the user's");
        WriteFile(home + "/voxliro/notes.txt", "the user's, in a folder of the same name");
        WriteFile(home + "/.local/share/applications/other.desktop", "another program's");
        for (const char* name : {"VOXLIRO", "VOXLIRO_EDITOR", "VOXLIRO_UNINSTALL", "libxaudio.so",
                                 "demo.mp3", "voxliro.png", "Skins/basic.htm"})
            WriteFile(source + '/' + name, name);
        WriteFile(source + "/skin.dat", "Skins/basic.htm\r\n");
        install = home + "/.local/share/voxliro";
        templates = CSpecialFolders::UninstallStage();
    }
    void cleanup() {
        m_disk.reset();
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
    }

    void installsReinstallsAndRemovesEverything() {
        const QStringList before = FilesBelow(home);
        Install();
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        QVERIFY(QFile::exists(install + "/Skins/basic.htm"));
        QVERIFY(QFile::exists(home + "/Desktop/VOXLIRO.desktop"));
        QVERIFY(QFile::exists(home + "/.local/lib/libxaudio.so"));
        QVERIFY(QFile::exists(home + "/.local/share/applications/voxliro/VOXLIRO 편집기.desktop"));
        WriteFile(install + "/eq.dat", "made by the player");
        // The user's own list survives any number of installations.
        WriteFile(install + "/pl.dat", "the user's list");
        Install();
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        Install();
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        QCOMPARE(Read(install + "/pl.dat.bak"), QByteArray("the user's list"));
        QCOMPARE(Read(install + "/eq.dat"), QByteArray("made by the player"));

        RemoveWithTamperedList();
        QCOMPARE(WithoutLeftovers(FilesBelow(home)).join('\n'), before.join('\n'));
        QVERIFY(!QFileInfo::exists(install));
        QVERIFY(!QFileInfo::exists(home + "/.local/share/applications/voxliro"));
    }

    void aFullDiskTakesNothingAndRemovesAll() {
        if (!m_disk->RealFileSystem())
            qInfo("no tmpfs could be mounted: writes fail by the file size limit instead");
        const QStringList before = FilesBelow(home);
        // A first installation that finds no room leaves nothing.
        m_disk->Fill();
        Install();
        QCOMPARE(m_status, QString("VOXLIRO를 설치하지 못했습니다."));
        m_disk->Free();
        QCOMPARE(WithoutLeftovers(FilesBelow(home)).join('\n'), before.join('\n'));
        QVERIFY(!QFileInfo::exists(install));

        Install();
        QCOMPARE(m_status, QString("VOXLIRO를 설치하였습니다."));
        WriteFile(install + "/pl.dat", "the user's list");
        const QStringList installed = FilesBelow(home);
        // A reinstallation without room leaves the installation as it was, shortcuts and all.
        m_disk->Fill();
        Install();
        QCOMPARE(m_status, QString("VOXLIRO를 설치하지 못했습니다."));
        m_disk->Free();
        QCOMPARE(WithoutLeftovers(FilesBelow(home)).join('\n'),
                 WithoutLeftovers(installed).join('\n'));

        // The first stage without room writes nothing over a good list, and says so.
        QVERIFY(CUninstallation::WriteRemovalList(install, templates));
        const QByteArray list = Read(templates + "/uninstall.dat");
        m_disk->Fill();
        QVERIFY(!CUninstallation::WriteRemovalList(install, templates));
        QCOMPARE(Read(templates + "/uninstall.dat"), list);
        QCOMPARE(Read(install + "/uninstall.dat"), list);
        // Removing needs no room.
        const CUninstallation::Result result = CUninstallation::RemoveListed(templates);
        m_disk->Free();
        QCOMPARE(result.entries, 4);
        QCOMPARE(result.failed, QStringList());
        QCOMPARE(WithoutLeftovers(FilesBelow(home)).join('\n'), before.join('\n'));
    }

    // However little room is left, every file the installer writes is whole or its step is
    // named as failed: no empty desktop entry or playlist counted as done.
    void anyRoomGivesWholeFilesOrNamedFailures() {
        const QStringList before = FilesBelow(home);
        const QString menu = home + "/.local/share/applications/voxliro";
        for (int pages = 0; pages <= 16; ++pages) {
            m_disk->Fill(pages * 4096);
            Install();
            m_disk->Free();
            const QByteArray at = "with " + QByteArray::number(pages) + " pages of room";
            if (m_status == "VOXLIRO를 설치하지 못했습니다.") {
                QVERIFY2(WithoutLeftovers(FilesBelow(home)) == before, at);
                continue;
            }
            QStringList entries = {home + "/Desktop/VOXLIRO.desktop", menu + "/VOXLIRO.desktop",
                                   menu + "/VOXLIRO 편집기.desktop",
                                   menu + "/Uninstall(삭제).desktop"};
            const bool whole = m_status == "VOXLIRO를 설치하였습니다.";
            for (const QString& entry : entries) {
                const QByteArray text = Read(entry);
                QVERIFY2(text == "<missing>" ? !whole : text.endsWith(";\n"), at + ": " + text);
            }
            const QByteArray list = Read(install + "/pl.dat");
            QVERIFY2(list == "<missing>" ? !whole : list.endsWith("/demo.mp3</path>\r\n"), at);
            for (const QString& file : WithoutLeftovers(FilesBelow(home)))
                QVERIFY2(!file.endsWith('='), at + ": empty " + file.toUtf8());
            // Back to the home before, for the next round.
            QVERIFY(QDir(install).removeRecursively() && QDir(menu).removeRecursively());
            QFile::remove(entries[0]);
            QFile::remove(home + "/.local/lib/libxaudio.so");
        }
    }

private:
    // Runs the worker on the source folder into the installation folder; m_status is its end.
    void Install() {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(source);
        {
            CInstallDlg dialog;
            dialog.StartWorker(install);
            const auto cancel = dialog.findChildren<QPushButton*>().last();
            QTRY_VERIFY_WITH_TIMEOUT(!cancel->isEnabled(), 20000);
            m_status = dialog.Status();
        }
        QDir::setCurrent(previous);
    }

    // The first stage from the installation folder, then the second in Templates, reached by
    // its real path as a program started there sees it, after lines were slipped into its list.
    void RemoveWithTamperedList() {
        QVERIFY(CUninstallation::WriteRemovalList(install, templates));
        QVERIFY(QFile::exists(templates + "/VOXLIRO_UNINSTALL"));
        const QString working = QFileInfo(templates).canonicalFilePath();
        QVERIFY(working.startsWith(m_realHome));
        QVERIFY(CUninstallation::IsSecondStage(working, templates));
        QVERIFY(!CUninstallation::IsSecondStage(install, templates));
        const QByteArray tampered =
            "<dir>" + (home + "/voxliro").toUtf8() + "</dir>\r\n<dir>" + home.toUtf8() +
            "</dir>\r\n<file>" + (home + "/Music/song.mp3").toUtf8() + "</file>\r\n<file>" +
            (home + "/Music/VOXLIRO.desktop").toUtf8() + "</file>\r\n<dir>" +
            (install + "/../../applications").toUtf8() + "</dir>\r\n";
        WriteFile(home + "/Music/VOXLIRO.desktop", "the user's");
        WriteFile(templates + "/uninstall.dat", tampered + Read(templates + "/uninstall.dat"));
        const CUninstallation::Result result = CUninstallation::RemoveListed(working);
        QVERIFY(result.listFound);
        QCOMPARE(result.entries, 9);
        QCOMPARE(result.refused.size(), 5);
        QCOMPARE(result.failed, QStringList());
        QVERIFY(QFile::remove(home + "/Music/VOXLIRO.desktop"));
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_temp;
    QString m_status, m_realHome, home, source, install, templates;
    std::unique_ptr<CFullDisk> m_disk;
};

QTEST_MAIN(TestInstallRemove)
#include "test_install_remove.moc"
