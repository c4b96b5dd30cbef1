#pragma once
// The editor's application object: settings, the recent-file list, the command line, and the
// document with its main frame.

#include <QByteArrayList>
#include <QObject>
#include <memory>

class CMainFrame;
class CMyEditorDoc;
class CSettingsStore;

class CMyEditorApp : public QObject {
    Q_OBJECT
public:
    static const QString AppName;     // "VOXLIRO EDITOR", also the window's caption
    static const QString RegistryKey; // the settings store's key
    static constexpr int RecentFileCount = 4;

    CMyEditorApp();
    ~CMyEditorApp() override; // writes the recent-file list back

    // Start-up with the program's arguments (without the program's name), as the file system's
    // bytes. With one argument that file is the MP3 to work on. False, after telling the user,
    // when a named file cannot be opened; the program then ends.
    bool InitInstance(const QByteArrayList& arguments);

    CMainFrame* MainFrame() const { return m_frame.get(); }
    CMyEditorDoc* Document() const { return m_document.get(); }
    QByteArrayList RecentFiles() const { return m_recentFiles; }
    // Puts a file at the top of the recent-file list (absolute path, no duplicates, four kept).
    void AddToRecentFileList(const QByteArray& path);
    void LoadStdProfileSettings();
    void SaveStdProfileSettings();

private:
    std::unique_ptr<CSettingsStore> m_settings;
    std::unique_ptr<CMyEditorDoc> m_document;
    std::unique_ptr<CMainFrame> m_frame;
    QByteArrayList m_recentFiles;
    int m_previewPages = 0;
};
