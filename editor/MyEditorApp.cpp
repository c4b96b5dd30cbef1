#include "editor/MyEditorApp.h"

#include "editor/MainFrame.h"
#include "editor/MyEditorDoc.h"
#include "platform/LocalPath.h"
#include "platform/SettingsStore.h"
#include "platform/SuiteLayout.h"
#include "widgets/IconButton.h"

#include <QFile>
#include <QMessageBox>

const QString CMyEditorApp::AppName = QString::fromLatin1(SuiteLayout::EditorTitle);
const QString CMyEditorApp::RegistryKey = QString::fromLatin1(SuiteLayout::SettingsKey);

namespace {
const QString RecentSection = QStringLiteral("Recent File List");
const QString SettingsSection = QStringLiteral("Settings");

// A path goes into the settings as text when it is UTF-8, so that the file stays readable, and
// as bytes otherwise, so that it stays whole.
QVariant StoredPath(const QByteArray& path) {
    const QString text = QString::fromUtf8(path);
    return text.toUtf8() == path ? QVariant(text) : QVariant(path);
}

QByteArray PathOf(const QVariant& value) {
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                   : QFile::encodeName(value.toString());
}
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

bool CMyEditorApp::InitInstance(const QByteArrayList& arguments) {
    m_document = std::make_unique<CMyEditorDoc>();
    // The screens and the recent-file list take the file by its full path, however it was given.
    const QByteArray path =
        arguments.isEmpty() ? QByteArray() : AbsoluteLocalPath(arguments.first());
    if (arguments.isEmpty()) {
        m_document->OnNewDocument();
    } else {
        if (!CMyEditorDoc::OnOpenDocument(path)) {
            QMessageBox::warning(nullptr, AppName,
                                 ShownLocalPath(arguments.first()) +
                                     QStringLiteral("\n파일을 열 수 없습니다."));
            return false;
        }
        AddToRecentFileList(path);
    }
    // The screens take the file only when it is the one and only argument.
    m_frame =
        std::make_unique<CMainFrame>(*m_document, arguments.size() == 1 ? path : QByteArray());
    if (!m_frame->Create()) {
        return false;
    }
    m_frame->InitialUpdateFrame();
    m_frame->show();
    return true;
}

void CMyEditorApp::AddToRecentFileList(const QByteArray& path) {
    const QByteArray full = AbsoluteLocalPath(path);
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
        const QByteArray file =
            PathOf(m_settings->Value(RecentSection, QStringLiteral("File%1").arg(i)));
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
            m_settings->SetValue(RecentSection, name, StoredPath(m_recentFiles[i - 1]));
        } else {
            m_settings->Remove(RecentSection, name);
        }
    }
    if (m_previewPages != 0) {
        m_settings->SetValue(SettingsSection, QStringLiteral("PreviewPages"), m_previewPages);
    }
    m_settings->Sync();
}
