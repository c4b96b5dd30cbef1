#include "editor/MyEditorApp.h"

#include "editor/MainFrame.h"
#include "editor/MyEditorDoc.h"
#include "platform/SettingsStore.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

const QString CMyEditorApp::AppName = QStringLiteral("VOXLIRO EDITOR");
const QString CMyEditorApp::RegistryKey = QStringLiteral("Local AppWizard-Generated Applications");

namespace {
const QString RecentSection = QStringLiteral("Recent File List");
const QString SettingsSection = QStringLiteral("Settings");
} // namespace

// Resources compiled into a static library must be registered by hand.
static void InitResources() {
    Q_INIT_RESOURCE(editor);
    Q_INIT_RESOURCE(help);
}

CMyEditorApp::CMyEditorApp() : m_settings(std::make_unique<CSettingsStore>(RegistryKey, AppName)) {
    InitResources();
    CIconButton::SetIconPrefix(QStringLiteral(":/editor/icon/"));
    // Loaded before anything can add to the list, so that writing it back never loses entries.
    LoadStdProfileSettings();
}

CMyEditorApp::~CMyEditorApp() {
    m_frame.reset();
    SaveStdProfileSettings();
}

bool CMyEditorApp::InitInstance(const QStringList& arguments) {
    m_document = std::make_unique<CMyEditorDoc>();
    // The screens and the recent-file list take the file by its full path, however it was given.
    const QString path = arguments.isEmpty()
                             ? QString()
                             : QDir::cleanPath(QFileInfo(arguments.first()).absoluteFilePath());
    if (arguments.isEmpty()) {
        m_document->OnNewDocument();
    } else {
        if (!m_document->OnOpenDocument(path)) {
            QMessageBox::warning(nullptr, AppName,
                                 arguments.first() + QStringLiteral("\n파일을 열 수 없습니다."));
            return false;
        }
        AddToRecentFileList(path);
    }
    // The screens take the file only when it is the one and only argument.
    m_frame = std::make_unique<CMainFrame>(arguments.size() == 1 ? path : QString());
    if (!m_frame->Create()) {
        return false;
    }
    m_frame->InitialUpdateFrame();
    m_frame->show();
    return true;
}

void CMyEditorApp::AddToRecentFileList(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(full);
    m_recentFiles.prepend(full);
    while (m_recentFiles.size() > RecentFileCount) {
        m_recentFiles.removeLast();
    }
    SaveStdProfileSettings();
}

void CMyEditorApp::LoadStdProfileSettings() {
    m_recentFiles.clear();
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString file =
            m_settings->Value(RecentSection, QStringLiteral("File%1").arg(i)).toString();
        if (!file.isEmpty() && !m_recentFiles.contains(file)) {
            m_recentFiles.append(file);
        }
    }
    m_previewPages = m_settings->Value(SettingsSection, QStringLiteral("PreviewPages"), 0).toInt();
}

void CMyEditorApp::SaveStdProfileSettings() {
    for (int i = 1; i <= RecentFileCount; ++i) {
        const QString name = QStringLiteral("File%1").arg(i);
        if (i <= m_recentFiles.size()) {
            m_settings->SetValue(RecentSection, name, m_recentFiles[i - 1]);
        } else {
            m_settings->Remove(RecentSection, name);
        }
    }
    if (m_previewPages != 0) {
        m_settings->SetValue(SettingsSection, QStringLiteral("PreviewPages"), m_previewPages);
    }
    m_settings->Sync();
}
