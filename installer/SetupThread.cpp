#include "installer/SetupThread.h"

#include "installer/DesktopEntry.h"
#include "installer/InstallDlg.h"
#include "installer/SkinManifest.h"
#include "platform/CheckedFile.h"
#include "platform/LocalPath.h"
#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

using namespace SuiteLayout;

namespace {

// Icons the installation source may carry for the shortcuts: they go beside the programs.
constexpr const char* IconFiles[] = {"voxliro.png", "voxliro-editor.png", "voxliro-uninstall.png"};

// Runs a helper of the desktop when it is there; its failure changes nothing of ours.
void RunDesktopTool(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
}

} // namespace

CSetupThread::CSetupThread(CInstallDlg* dialog, const QString& installFolder)
    : m_dialog(dialog), m_installFolder(QDir::cleanPath(installFolder)) {}

void CSetupThread::SetStatus(const QString& text) {
    QMetaObject::invokeMethod(m_dialog, "SetStatus", Qt::QueuedConnection, Q_ARG(QString, text));
}

void CSetupThread::Fail(const QString& what) {
    m_failures.append(what);
}

void CSetupThread::MakeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        Fail(QStringLiteral("폴더를 만들 수 없습니다: ") + path);
}

void CSetupThread::Copy(const QByteArray& name, const QString& destination) {
    const QByteArray from = QFile::encodeName(m_source) + '/' + name;
    if (!CopyLocalFileReplacing(from, QFile::encodeName(destination)).Ok())
        Fail(QStringLiteral("복사하지 못했습니다: ") + QFile::decodeName(name));
}

void CSetupThread::run() {
    SetStatus(QStringLiteral("설치중..."));
    m_source = QDir::currentPath();
    for (auto step :
         {&CSetupThread::MakeFolders, &CSetupThread::CopyPrograms, &CSetupThread::CopyEngineLibrary,
          &CSetupThread::CopySkinFiles, &CSetupThread::CopyDemoSong, &CSetupThread::WritePlaylist,
          &CSetupThread::CreateShortcuts}) {
        if (Stopped())
            return;
        (this->*step)();
    }
    QMetaObject::invokeMethod(m_dialog, "SetFinished", Qt::QueuedConnection,
                              Q_ARG(QStringList, m_failures));
}

void CSetupThread::MakeFolders() {
    // The parent is made as well: a fresh account may have no data folder yet.
    MakeFolder(m_installFolder);
    MakeFolder(m_installFolder + "/Skins");
    MakeFolder(m_installFolder + "/Skins/Image");
}

void CSetupThread::CopyPrograms() {
    for (const char* program : {PlayerProgram, EditorProgram, UninstallProgram})
        Copy(program, m_installFolder + '/' + program);
    // The editor links the engine when it starts, so the library goes beside the programs as
    // well as into the system folder; the player looks in both.
    Copy(EngineLibrary, m_installFolder + '/' + EngineLibrary);
    for (const char* icon : IconFiles) {
        if (QFile::exists(m_source + '/' + icon))
            Copy(icon, m_installFolder + '/' + icon);
    }
}

void CSetupThread::CopyEngineLibrary() {
    const QString folder = CSpecialFolders::SystemLibraries();
    if (!QDir().mkpath(folder)) {
        Fail(QStringLiteral("폴더를 만들 수 없습니다: ") + folder);
        return;
    }
    Copy(EngineLibrary, folder + '/' + EngineLibrary);
}

void CSetupThread::CopySkinFiles() {
    QFile manifest(m_source + '/' + SkinManifest);
    if (!manifest.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& name : SkinManifestNames(manifest.readAll())) {
        if (!IsInsideFolder(name)) {
            Fail(QStringLiteral("설치 폴더 밖의 파일은 복사하지 않습니다: ") +
                 QFile::decodeName(name));
            continue;
        }
        Copy(name, m_installFolder + '/' + QFile::decodeName(name));
    }
}

void CSetupThread::CopyDemoSong() {
    Copy(DemoSong, m_installFolder + '/' + DemoSong);
}

void CSetupThread::WritePlaylist() {
    const QString playlist = m_installFolder + "/pl.dat";
    const QString kept = playlist + ".bak";
    // The user's own list is replaced by the demo list, but kept beside it.
    if (QFile::exists(playlist)) {
        QFile::remove(kept);
        if (!QFile::rename(playlist, kept)) {
            Fail(QStringLiteral("이전 재생목록을 pl.dat.bak으로 남기지 못했습니다."));
            return;
        }
    }
    QSaveFile file(playlist);
    const QByteArray text = "<name>demo</name>\r\n<path>" +
                            QFile::encodeName(m_installFolder + '/' + DemoSong) + "</path>\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        Fail(QStringLiteral("재생목록을 만들지 못했습니다: ") + playlist);
}

void CSetupThread::CreateShortcuts() {
    const auto shortcut = [this](const char* program, const QString& name,
                                 const QString& description, const char* icon) {
        const QString iconPath = m_installFolder + '/' + icon;
        return CShortcut{m_installFolder + '/' + program, name, description, m_installFolder,
                         QFile::exists(iconPath) ? iconPath : QString()};
    };
    const auto create = [this](const CShortcut& link, const QString& folder) {
        const QString path = CreateShortcut(link, folder);
        if (path.isEmpty())
            Fail(QStringLiteral("바로가기를 만들지 못했습니다: ") + link.linkName);
        return path;
    };
    CShortcut player = shortcut(PlayerProgram, "VOXLIRO", "VOXLIRO", IconFiles[0]);
    // The player takes the files it is opened with.
    player.mimeTypes = QStringLiteral("audio/mpeg;");

    const QString desktop = CSpecialFolders::Desktop();
    if (QDir().mkpath(desktop)) {
        // File managers launch a desktop file only when it is executable and marked trusted.
        const QString path = create(player, desktop);
        if (!path.isEmpty())
            RunDesktopTool("gio", {"set", path, "metadata::trusted", "true"});
    } else {
        Fail(QStringLiteral("바탕화면 폴더를 만들 수 없습니다: ") + desktop);
    }

    const QString menu = CSpecialFolders::Applications() + '/' + FolderName;
    if (QDir().mkpath(menu)) {
        create(player, menu);
        create(shortcut(EditorProgram, "VOXLIRO 편집기", "VOXLIRO 편집기", IconFiles[1]), menu);
        create(shortcut(UninstallProgram, "Uninstall(삭제)", "VOXLIRO 삭제", IconFiles[2]), menu);
        RunDesktopTool("update-desktop-database", {CSpecialFolders::Applications()});
    } else {
        Fail(QStringLiteral("메뉴 폴더를 만들 수 없습니다: ") + menu);
    }
}
