#pragma once
// The editor's main window: a fixed-size frame with the navigation column on the left and one of
// the three screens on the right. It makes the screens, switches between them, and runs what
// goes from one to another; the screens share only the document. Whether the document holds
// unsaved work decides whether closing asks to save.

#include <QByteArray>
#include <QWidget>

#include <array>

class CCloseRequestServer;
class QAction;
class QPushButton;
class CEditorView;
class CFormView;
class CMyEditorDoc;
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
    // The frame's commands, each one QAction that its keys and its button (where it has one)
    // trigger.
    enum Command {
        OpenSong,
        SaveSong,
        ImportLrc,
        ExportLrc,
        NextPane,
        PreviousPane,
        UndoInBox,
        CommandCount
    };

    // commandLinePath: the MP3 file named as the program's only argument, or empty.
    explicit CMainFrame(CMyEditorDoc& document, const QByteArray& commandLinePath = QByteArray());
    ~CMainFrame() override;

    // Makes the splitter, the navigation view and the three screens (source shown first).
    bool Create();
    // Every view's initial update, in creation order: navigation, source, timing, save; then the
    // command line's song is opened.
    void InitialUpdateFrame();

    // 0 source, 1 timing, 2 save; any other value does nothing. The timing preview plays only on
    // its own screen: every way to the source or save screen stops it.
    void ShowScreen(int screen);
    // The timing screen, ready to play from the first line: the source preview stops.
    void ShowTimingScreen();

    CMyEditorDoc& Document() const { return m_document; }
    QAction* Action(Command command) const { return m_actions[command]; }
    CSourceView* SourceView() const { return m_sourceView; }
    CEditorView* EditorView() const { return m_editorView; }
    CSavingView* SavingView() const { return m_savingView; }

    CMyEditorView* NavigationView() const;
    CScreenSplitter* Splitter() const { return m_splitter; }
    // Splitter id of a screen (1, 2, 3 in creation order; -1 when it could not be made).
    int ScreenId(int screen) const;
    const QByteArray& CommandLinePath() const { return m_commandLinePath; }

    // "LRC 가져오기": an LRC file chosen in a dialog replaces the timing list's lines, on the
    // timing screen. Nothing changes when the dialog is cancelled or the file has no timed line.
    void OnImportLrc();
    // "LRC 내보내기": the timed lines go to an LRC file (UTF-8) chosen in a dialog, next to the
    // song by default.
    void OnExportLrc();
    // The two LRC buttons, shown in the navigation column while the timing screen is.
    QPushButton* ImportLrcButton() const { return m_importLrc; }
    QPushButton* ExportLrcButton() const { return m_exportLrc; }
    // Reads the LRC file at `path` into the lines; false (and a message) when it cannot be read
    // or holds no timed line.
    bool ImportLrcFile(const QByteArray& path);
    // Writes the LRC text to `path`; false (and a message) when the write fails.
    bool ExportLrcFile(const QByteArray& path);

    void RecalcLayout();
    // Shrinks the frame by what the view's pane has beyond the view's form, never growing it.
    void ResizeParentToFit(CFormView* view);

    // Before the work is left (the window closed, another song opened): with unsaved work,
    // asks `question` with 예 / 아니요 / 취소. True to go on: no unsaved work, or No. Yes shows the
    // save screen so that the user can save; 취소 and Escape keep the window and the work.
    bool MayLeaveWork(const QString& question);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    template <class View> View* AddScreen(int* id);
    void CreateActions();
    void CreateLrcButtons();
    void SwitchPane(bool next);

    CMyEditorDoc& m_document;
    int m_sourceId = -1;
    int m_editorId = -1;
    int m_savingId = -1;
    CSourceView* m_sourceView = nullptr;
    CEditorView* m_editorView = nullptr;
    CSavingView* m_savingView = nullptr;
    CScreenSplitter* m_splitter = nullptr;
    QByteArray m_commandLinePath;
    CCloseRequestServer* m_closeRequests = nullptr;
    QPushButton* m_importLrc = nullptr;
    QPushButton* m_exportLrc = nullptr;
    std::array<QAction*, CommandCount> m_actions{};
};
