#include "installer/SetupThread.h"

#include "installer/DesktopEntry.h"
#include "installer/SkinManifest.h"
#include "platform/CheckedFile.h"
#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

#include <sys/stat.h>

using namespace SuiteLayout;

namespace {

// Icons the installation source may carry for the shortcuts: they go beside the programs.
constexpr const char* IconFiles[] = {"voxliro.png", "voxliro-editor.png", "voxliro-uninstall.png"};

// A playlist or skin list is small; a bigger file is not one the installer wrote or reads.
constexpr qint64 PlaylistLimit = 16 << 20;
constexpr qint64 ManifestLimit = 16 << 20;

bool Exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

std::optional<QByteArray> ReadPlaylist(const QString& path) {
    return ReadRegularFile(QFile::encodeName(path), PlaylistLimit);
}

} // namespace

CSetupThread::CSetupThread(const QString& installFolder)
    : m_installFolder(QDir::cleanPath(installFolder)) {}

void CSetupThread::SetStatus(const QString& text) {
    emit StatusChanged(text);
}

void CSetupThread::Fail(const QString& what) {
    m_failures.append(what);
}

void CSetupThread::MadeIfNew(const QString& path, bool existed) {
    if (!existed)
        Made([path] { QFile::remove(path); });
}

void CSetupThread::Undo() {
    // Folders go only when empty: what others put in them since stays.
    while (!m_undo.empty()) {
        m_undo.back()();
        m_undo.pop_back();
    }
}

bool CSetupThread::MakeFolder(const QString& path) {
    QStringList missing;
    for (QString folder = path; !Exists(folder); folder = QFileInfo(folder).path())
        missing.prepend(folder);
    for (const QString& folder : missing) {
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), 0755) != 0) {
            Fail(QStringLiteral("폴더를 만들 수 없습니다: ") + path);
            return false;
        }
        ::chmod(name.constData(), 0755); // whatever the umask took away
        Made([folder] { QDir().rmdir(folder); });
    }
    if (!QFileInfo(path).isDir()) {
        Fail(QStringLiteral("폴더를 만들 수 없습니다: ") + path);
        return false;
    }
    return true;
}

bool CSetupThread::Copy(const QByteArray& name, const QString& destination) {
    const QByteArray from = QFile::encodeName(m_source) + '/' + name;
    const bool existed = Exists(destination);
    if (const CFileWriteResult copied =
            CopyLocalFileReplacing(from, QFile::encodeName(destination));
        !copied.Ok()) {
        Fail(QStringLiteral("복사하지 못했습니다: ") + QFile::decodeName(name) + " (" +
             copied.Text() + ')');
        return false;
    }
    MadeIfNew(destination, existed);
    return true;
}

bool CSetupThread::Write(const QString& path, const QByteArray& bytes, mode_t mode) {
    const bool existed = Exists(path);
    if (const CFileWriteResult written = WriteFileReplacing(QFile::encodeName(path), bytes, mode);
        !written.Ok()) {
        Fail(QStringLiteral("쓰지 못했습니다: ") + path + " (" + written.Text() + ')');
        return false;
    }
    MadeIfNew(path, existed);
    return true;
}

void CSetupThread::RunDesktopTool(const QString& tool, const QStringList& arguments) {
    // A helper of the desktop, when it is there; its failure changes nothing of ours.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.start(program, arguments);
    for (int tenths = 0; tenths < 100 && !process.waitForFinished(100); ++tenths) {
        if (Stopped() || process.state() == QProcess::NotRunning)
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
    }
}

void CSetupThread::run() {
    SetStatus(QStringLiteral("설치중..."));
    m_source = QDir::currentPath();
    // Without the programs in place, shortcuts and the rest would only point at nothing.
    const bool placed = MakeFolders() && !Stopped() && CopyPrograms();
    if (placed) {
        for (auto step : {&CSetupThread::CopyEngineLibrary, &CSetupThread::CopySkinFiles,
                          &CSetupThread::CopyDemoSong, &CSetupThread::WritePlaylist,
                          &CSetupThread::CreateShortcuts}) {
            if (Stopped())
                break;
            (this->*step)();
        }
    }
    if (Stopped()) {
        Undo(); // the window closes as soon as this ends
        return;
    }
    if (!placed)
        Undo();
    emit Done(m_failures, placed);
}

bool CSetupThread::MakeFolders() {
    // The parent is made as well: a fresh account may have no data folder yet.
    return MakeFolder(m_installFolder) && MakeFolder(m_installFolder + "/Skins") &&
           MakeFolder(m_installFolder + "/Skins/Image");
}

bool CSetupThread::CopyPrograms() {
    // The editor links the engine when it starts, so the library goes beside the programs as
    // well as into the system folder; the player looks in both.
    for (const char* program : {PlayerProgram, EditorProgram, UninstallProgram, EngineLibrary}) {
        if (!Copy(program, m_installFolder + '/' + program))
            return false;
    }
    for (const char* icon : IconFiles) {
        if (QFile::exists(m_source + '/' + icon))
            Copy(icon, m_installFolder + '/' + icon);
    }
    return true;
}

void CSetupThread::CopyEngineLibrary() {
    const QString folder = CSpecialFolders::SystemLibraries();
    if (MakeFolder(folder))
        Copy(EngineLibrary, folder + '/' + EngineLibrary);
}

void CSetupThread::CopySkinFiles() {
    const std::optional<QByteArray> manifest =
        ReadRegularFile(QFile::encodeName(m_source + '/' + SkinManifest), ManifestLimit);
    if (!manifest)
        return;
    const std::vector<CTextLine> lines = SkinManifestLines(*manifest);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Stopped())
            return;
        const QByteArray& name = lines[i].text;
        if (lines[i].tooLong) {
            Fail(
                QStringLiteral("skin.dat의 %1번째 줄이 너무 길어 복사하지 않았습니다.").arg(i + 1));
        } else if (name.isEmpty()) {
            continue; // an empty line names nothing (a blank last line, say)
        } else if (!IsInsideFolder(name)) {
            Fail(QStringLiteral("설치 폴더 밖의 파일은 복사하지 않습니다: ") +
                 QFile::decodeName(name));
        } else {
            Copy(name, m_installFolder + '/' + QFile::decodeName(name));
        }
    }
}

void CSetupThread::CopyDemoSong() {
    Copy(DemoSong, m_installFolder + '/' + DemoSong);
}

void CSetupThread::WritePlaylist() {
    const QString playlist = m_installFolder + "/pl.dat";
    const QByteArray demo = "<name>demo</name>\r\n<path>" +
                            QFile::encodeName(m_installFolder + '/' + DemoSong) + "</path>\r\n";
    if (Exists(playlist)) {
        const std::optional<QByteArray> current = ReadPlaylist(playlist);
        if (!current) {
            Fail(QStringLiteral("재생목록을 읽지 못해 그대로 두었습니다: ") + playlist);
            return;
        }
        if (*current != demo) {
            // The user's own list is replaced by the demo list, but kept beside it. A backup of
            // another list is the user's too: then neither is replaced.
            const QString kept = playlist + ".bak";
            if (Exists(kept)) {
                if (ReadPlaylist(kept) != current)
                    return;
            } else {
                if (!CopyLocalFileReplacing(QFile::encodeName(playlist), QFile::encodeName(kept))
                         .Ok()) {
                    Fail(QStringLiteral("이전 재생목록을 pl.dat.bak으로 남기지 못했습니다."));
                    return;
                }
                // Taken back, the user's list returns to its own name.
                Made([playlist, kept] {
                    QFile::remove(playlist);
                    QFile::rename(kept, playlist);
                });
            }
        }
    }
    Write(playlist, demo, 0644);
}

void CSetupThread::CreateShortcuts() {
    const auto shortcut = [this](const char* program, const QString& name,
                                 const QString& description, const char* icon,
                                 const QString& categories) {
        const QString iconPath = m_installFolder + '/' + icon;
        return CShortcut{m_installFolder + '/' + program,
                         name,
                         description,
                         m_installFolder,
                         QFile::exists(iconPath) ? iconPath : QString(),
                         categories};
    };
    const auto create = [this](const CShortcut& link, const QString& folder) {
        const QString path = folder + '/' + DesktopEntryFileName(link);
        // File managers launch a desktop file only when it is executable and marked trusted.
        return Write(path, DesktopEntryText(link), 0755) ? path : QString();
    };
    const QString player = QStringLiteral("AudioVideo;Audio;Player;");
    const QString playerName = QString::fromUtf8(PlayerLink);
    CShortcut playerLink = shortcut(PlayerProgram, playerName, playerName, IconFiles[0], player);
    // The player takes the files it is opened with; the editor one.
    playerLink.mimeTypes = QStringLiteral("audio/mpeg;");
    playerLink.windowClass = QString::fromUtf8(PlayerClass);
    const QString editorName = QString::fromUtf8(EditorLink);
    CShortcut editorLink = shortcut(EditorProgram, editorName, editorName, IconFiles[1],
                                    QStringLiteral("AudioVideo;Audio;AudioVideoEditing;"));
    editorLink.mimeTypes = QStringLiteral("audio/mpeg;");
    editorLink.fileCode = QStringLiteral("%f");
    editorLink.windowClass = QString::fromUtf8(EditorClass);

    if (const QString desktop = CSpecialFolders::Desktop(); MakeFolder(desktop)) {
        if (const QString path = create(playerLink, desktop); !path.isEmpty())
            RunDesktopTool("gio", {"set", path, "metadata::trusted", "true"});
    }
    if (Stopped())
        return;
    const QString menu = CSpecialFolders::Applications() + '/' + FolderName;
    if (!MakeFolder(menu))
        return;
    create(playerLink, menu);
    create(editorLink, menu);
    // Removing the suite is a matter of the system's settings, not of the media players' menu.
    CShortcut uninstallLink = shortcut(UninstallProgram, "Uninstall(삭제)", "VOXLIRO 삭제",
                                       IconFiles[2], QStringLiteral("Settings;PackageManager;"));
    uninstallLink.windowClass = QString::fromUtf8(UninstallClass);
    create(uninstallLink, menu);
    RunDesktopTool("update-desktop-database", {CSpecialFolders::Applications()});
}
