#include "uninstaller/Uninstallation.h"

#include "platform/CheckedFile.h"
#include "platform/CloseRequestClient.h"
#include "platform/PrivateFolder.h"
#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <optional>

using namespace SuiteLayout;

namespace {

// The path with the links of its folders followed, its last part as it is; empty when its
// folder does not exist (then neither does the path).
QString Resolved(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.path()).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    return (folder == "/" ? folder : folder + '/') + info.fileName();
}

// A path as the list may name it: absolute and clean, no "." or ".." parts, no doubled slash.
bool IsCleanAbsolute(const QString& path) {
    return QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path;
}

// Bigger files are none the installer or the first stage wrote.
constexpr qint64 ProgramLimit = qint64(1) << 30;
constexpr qint64 ListLimit = 64 << 20;

std::optional<QByteArray> ReadRegular(const QString& path, qint64 limit) {
    return ReadRegularFile(QFile::encodeName(path), limit);
}

bool Inside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + '/');
}

} // namespace

CInstalledPlaces CInstalledPlaces::Find(const std::vector<CRemovalEntry>& entries,
                                        const QString& listFolder) {
    CInstalledPlaces places;
    places.desktopEntry = Resolved(CSpecialFolders::Desktop() + '/' + DesktopEntry);
    places.engineLibrary = Resolved(CSpecialFolders::SystemLibraries() + '/' + EngineLibrary);
    places.menuFolder = Resolved(CSpecialFolders::Applications() + '/' + FolderName);
    const std::optional<QByteArray> program =
        ReadRegular(listFolder + '/' + UninstallProgram, ProgramLimit);
    if (!program)
        return places;
    const QString listFolderResolved = QFileInfo(listFolder).canonicalFilePath();
    for (const CRemovalEntry& entry : entries) {
        const QString path = QFile::decodeName(entry.path);
        if (!entry.folder || !IsCleanAbsolute(path) || QFileInfo(path).isSymLink() ||
            !path.endsWith(QStringLiteral("/") + FolderName))
            continue;
        const QString folder = Resolved(path);
        if (folder.isEmpty() || folder == listFolderResolved ||
            CSpecialFolders::IsStandardFolder(folder) ||
            ReadRegular(folder + '/' + UninstallProgram, ProgramLimit) != program)
            continue;
        // The first stage, started from there, left there the list that names that folder.
        const std::optional<QByteArray> own = ReadRegular(folder + '/' + RemovalList, ListLimit);
        if (!own)
            continue;
        for (const CRemovalEntry& ownEntry : ParseRemovalList(*own).entries) {
            if (ownEntry.folder && Resolved(QFile::decodeName(ownEntry.path)) == folder) {
                places.installFolder = folder;
                return places;
            }
        }
    }
    return places;
}

QString CInstalledPlaces::Refusal(const CRemovalEntry& entry) const {
    const QString path = QFile::decodeName(entry.path);
    if (!IsCleanAbsolute(path))
        return QStringLiteral("정리되지 않은 경로");
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("심볼릭 링크");
    const QString resolved = Resolved(path);
    if (resolved.isEmpty())
        return {}; // its folder is gone, and so is it: skipped without a word
    if (Inside(resolved, installFolder))
        return {};
    if (entry.folder) {
        if (resolved == installFolder || resolved == menuFolder)
            return {};
        return QStringLiteral("설치한 폴더가 아님");
    }
    if (resolved == desktopEntry || resolved == engineLibrary)
        return {};
    return QStringLiteral("설치한 파일이 아님");
}

void CUninstallation::CloseRunningPrograms() {
    CCloseRequestClient::SendCloseRequest(PlayerTitle);
    // The editor may ask to save and be kept open; it is asked again until it has gone.
    while (CCloseRequestClient::FindWindow(EditorTitle))
        CCloseRequestClient::SendCloseRequest(EditorTitle);
}

bool CUninstallation::IsSecondStage(const QString& currentFolder, const QString& stage) {
    const QString resolved = QFileInfo(stage).canonicalFilePath();
    return !resolved.isEmpty() && QFileInfo(currentFolder).canonicalFilePath() == resolved;
}

bool CUninstallation::WriteRemovalList(const QString& installFolder, const QString& stage) {
    // The second stage runs what lies there: no other user may have put it there.
    if (!MakePrivateFolder(stage))
        return false;
    // A program started in the stage folder is never an installation to remove.
    if (IsSecondStage(installFolder, stage))
        return false;
    const QByteArray text = ComposeRemovalList(
        QFile::encodeName(CSpecialFolders::Desktop()),
        QFile::encodeName(CSpecialFolders::SystemLibraries()), QFile::encodeName(installFolder),
        QFile::encodeName(CSpecialFolders::Applications()));
    // A write that fails leaves the list that was there, never an empty one.
    if (!WriteFileReplacing(QFile::encodeName(installFolder + '/' + RemovalList), text).Ok())
        return false;
    const auto copy = [&](const char* name) {
        return CopyLocalFileReplacing(QFile::encodeName(installFolder + '/' + name),
                                      QFile::encodeName(stage + '/' + name))
            .Ok();
    };
    return copy(UninstallProgram) && copy(RemovalList);
}

bool CUninstallation::StartSecondStage(const QString& stage) {
    return QProcess::startDetached(stage + '/' + UninstallProgram, {}, stage);
}

CUninstallation::Result CUninstallation::RemoveListed(const QString& folder) {
    Result result;
    const QString list = folder + '/' + RemovalList;
    int error = 0;
    const std::optional<QByteArray> content =
        ReadRegularFile(QFile::encodeName(list), ListLimit, &error);
    if (!content && error == ENOENT)
        return result;
    result.listFound = true; // a list that cannot be read removes nothing, and says so
    const CRemovalList parsed = ParseRemovalList(content.value_or(QByteArray()));
    const std::vector<CRemovalEntry>& entries = parsed.entries;
    result.refused = parsed.refused;
    result.entries = int(entries.size());
    // Known before anything goes: the installation folder is recognised by what lies in it.
    const CInstalledPlaces places = CInstalledPlaces::Find(entries, folder);
    for (const CRemovalEntry& entry : entries) {
        const QString path = QFile::decodeName(entry.path);
        if (const QString refusal = places.Refusal(entry); !refusal.isEmpty()) {
            result.refused.append(path + " (" + refusal + ")");
            continue;
        }
        // Gone already: skipped without a word, as always. Links inside the folder are removed
        // as links; what they point to stays.
        if (entry.folder)
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
            result.failed.append(path);
    }
    QFile::remove(list);
    // The running copy may go: the system keeps its file until it ends.
    QFile::remove(folder + '/' + UninstallProgram);
    QDir().rmdir(folder);
    if (const QString tool = QStandardPaths::findExecutable("update-desktop-database");
        !tool.isEmpty()) {
        QProcess::execute(tool, {CSpecialFolders::Applications()});
    }
    return result;
}
