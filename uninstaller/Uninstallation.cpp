#include "uninstaller/Uninstallation.h"

#include "platform/CheckedFile.h"
#include "platform/CloseRequestClient.h"
#include "platform/LocalPath.h"
#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

using namespace SuiteLayout;

void CUninstallation::CloseRunningPrograms() {
    CCloseRequestClient::SendCloseRequest(PlayerTitle);
    // The editor may ask to save and be kept open; it is asked again until it has gone.
    while (CCloseRequestClient::FindWindow(EditorTitle))
        CCloseRequestClient::SendCloseRequest(EditorTitle);
}

bool CUninstallation::WriteRemovalList(const QString& installFolder, const QString& templates) {
    const QString list = installFolder + '/' + RemovalList;
    QSaveFile file(list);
    const QByteArray text = ComposeRemovalList(
        QFile::encodeName(CSpecialFolders::Desktop()),
        QFile::encodeName(CSpecialFolders::SystemLibraries()), QFile::encodeName(installFolder),
        QFile::encodeName(CSpecialFolders::Applications()));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return false;
    QDir().mkpath(templates);
    const auto copy = [&](const char* name) {
        return CopyLocalFileReplacing(QFile::encodeName(installFolder + '/' + name),
                                      QFile::encodeName(templates + '/' + name))
            .Ok();
    };
    return copy(UninstallProgram) && copy(RemovalList);
}

bool CUninstallation::StartSecondStage(const QString& templates) {
    return QProcess::startDetached(templates + '/' + UninstallProgram, {}, templates);
}

QString CUninstallation::Refusal(const CRemovalEntry& entry) {
    const QString path = QFile::decodeName(entry.path);
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return QStringLiteral("정리되지 않은 경로");
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("심볼릭 링크");
    if (!entry.folder) {
        const QString name = info.fileName();
        if (name != QLatin1String(DesktopEntry) && name != QLatin1String(EngineLibrary))
            return QStringLiteral("설치한 파일이 아님");
        return {};
    }
    if (!path.endsWith(QStringLiteral("/") + FolderName) || CSpecialFolders::IsStandardFolder(path))
        return QStringLiteral("설치한 폴더가 아님");
    return {};
}

CUninstallation::Result CUninstallation::RemoveListed(const QString& folder) {
    Result result;
    QFile list(folder + '/' + RemovalList);
    if (!list.open(QIODevice::ReadOnly))
        return result;
    result.listFound = true;
    const std::vector<CRemovalEntry> entries = ParseRemovalList(list.readAll());
    list.close();
    for (const CRemovalEntry& entry : entries) {
        const QString path = QFile::decodeName(entry.path);
        if (const QString refusal = Refusal(entry); !refusal.isEmpty()) {
            result.skipped.append(path + " (" + refusal + ")");
            continue;
        }
        // Gone already or not removable: skipped without a word, as always. Links inside the
        // folder are removed as links; what they point to stays.
        if (entry.folder)
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    list.remove();
    if (const QString tool = QStandardPaths::findExecutable("update-desktop-database");
        !tool.isEmpty()) {
        QProcess::execute(tool, {CSpecialFolders::Applications()});
    }
    return result;
}
