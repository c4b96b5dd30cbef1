#pragma once
// The editor's main window: a fixed-size frame with the navigation column on the left and one of
// the three screens on the right. The screens reach each other only through its screen pointers
// and ShowScreen; its saved flag decides whether closing asks to save.

#include <QString>
#include <QWidget>

class CCloseRequestServer;
class CEditorView;
class CFormView;
class CMyEditorView;
class CSavingView;
class CScreenSplitter;
class CSourceView;

class CMainFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 616;
    static constexpr int FrameHeight = 740;
    static constexpr int NavigationWidth = 105; // the navigation pane's column at creation
    enum Screen { SourceScreen = 0, TimingScreen = 1, SaveScreen = 2 };

    // commandLinePath: the MP3 file named as the program's only argument, or empty.
    explicit CMainFrame(const QString& commandLinePath = QString());
    ~CMainFrame() override;

    // Makes the splitter, the navigation view and the three screens (source shown first).
    bool Create();
    // Every view's initial update, in creation order: navigation, source, timing, save.
    void InitialUpdateFrame();

    // 0 source, 1 timing, 2 save; any other value does nothing.
    void ShowScreen(int screen);
    // ShowScreen, then the timing screen's StopPreview.
    void ShowScreenStoppingTiming(int screen);

    // 1: no unsaved timing work; 0: closing asks whether to save.
    int Saved() const { return m_saved; }
    void SetSaved(int saved) { m_saved = saved; }

    CSourceView* SourceView() const { return m_sourceView; }
    CEditorView* EditorView() const { return m_editorView; }
    CSavingView* SavingView() const { return m_savingView; }
    void SetSourceView(CSourceView* view) { m_sourceView = view; }
    void SetEditorView(CEditorView* view) { m_editorView = view; }
    void SetSavingView(CSavingView* view) { m_savingView = view; }

    CMyEditorView* NavigationView() const;
    CScreenSplitter* Splitter() const { return m_splitter; }
    // Splitter id of a screen (1, 2, 3 in creation order; -1 when it could not be made).
    int ScreenId(int screen) const;
    QString CommandLinePath() const { return m_commandLinePath; }

    void RecalcLayout();
    // Shrinks the frame by what the view's pane has beyond the view's form, never growing it.
    void ResizeParentToFit(CFormView* view);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateShortcuts();
    void SwitchPane(bool next);

    int m_saved = 1;
    int m_sourceId = -1;
    int m_editorId = -1;
    int m_savingId = -1;
    CSourceView* m_sourceView = nullptr;
    CEditorView* m_editorView = nullptr;
    CSavingView* m_savingView = nullptr;
    CScreenSplitter* m_splitter = nullptr;
    QString m_commandLinePath;
    CCloseRequestServer* m_closeRequests = nullptr;
};
