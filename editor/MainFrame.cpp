/*
 * Builds the fixed-size window: a navigation pane on the left and, on the right, one pane that the
 * source, timing and save screens share. Create() must run first, since it makes the splitter, the
 * screens and the actions; InitialUpdateFrame() then fits the frame, starts the views and opens
 * the song named on the command line. ShowScreen() switches screens, and ShowTimingScreen() adds
 * the steps that ready the timing player. Keys and buttons trigger the same actions, and both the
 * open command and closing the window go through MayLeaveWork().
 */
#include "editor/MainFrame.h"

#include "editor/EditorView.h"
#include "editor/MyEditorApp.h"
#include "editor/MyEditorDoc.h"
#include "editor/MyEditorView.h"
#include "editor/SavingView.h"
#include "editor/ScreenSplitter.h"
#include "editor/SourceView.h"
#include "lyrics/LyricsSources.h"
#include "platform/CheckedFile.h"
#include "platform/CloseRequestServer.h"
#include "platform/LocalPath.h"
#include "widgets/FileOpenDialog.h"
#include "widgets/IconButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Asked before another song replaces unsaved work, with the close question's buttons and rule.
const QString kOpenQuestion = QStringLiteral("저장하고 다른 파일을 여시겠습니까?");

} // namespace

// Sets up the bare window only. The path from the command line is kept until InitialUpdateFrame(),
// because no screen exists yet to show the song.
CMainFrame::CMainFrame(CMyEditorDoc& document, const QByteArray& commandLinePath)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_document(document), m_commandLinePath(commandLinePath) {
    // No maximise box, no resizing; the caption is the application's name and nothing else.
    setWindowTitle(CMyEditorApp::AppName);
    setFixedSize(FrameWidth, FrameHeight);
    QSize iconSize;
    setWindowIcon(CIconButton::LoadIcon(QStringLiteral(":/editor/icon/128"), &iconSize));
}

CMainFrame::~CMainFrame() = default;

// Adds a screen to the shared right pane and stores its splitter id for ShowView(). The cast fits
// because the factory makes exactly this View type; a null view stays null, which is why callers
// test the screen pointers.
template <class View> View* CMainFrame::AddScreen(int* id) {
    *id = m_splitter->AddView(0, 1, [this] { return new View(m_document); });
    return static_cast<View*>(m_splitter->View(*id));
}

// Fails only when the navigation view cannot be made; a screen that comes back null is tolerated
// by the checks around its uses.
bool CMainFrame::Create() {
    m_splitter = new CScreenSplitter(this);
    m_splitter->setGeometry(rect());
    m_splitter->CreateStatic(1, 2);
    if (!m_splitter->CreateView(
            0, 0, [] { return new CMyEditorView; }, QSize(NavigationWidth, 300))) {
        return false;
    }
    m_sourceView = AddScreen<CSourceView>(&m_sourceId);
    if (m_sourceView) {
        // Dropped files open another song too.
        m_sourceView->SetOpenGuard([this] { return MayLeaveWork(kOpenQuestion); });
    }
    m_editorView = AddScreen<CEditorView>(&m_editorId);
    m_savingView = AddScreen<CSavingView>(&m_savingId);
    // Called on the splitter directly rather than through ShowScreen(): the LRC buttons do not
    // exist yet, and they are created hidden, which suits the source screen.
    m_splitter->ShowView(m_sourceId);
    connect(NavigationView(), &CMyEditorView::ScreenChosen, this, [this](int screen) {
        // The timing screen takes its own route because its player has to be prepared each time it
        // is chosen.
        if (screen == TimingScreen) {
            ShowTimingScreen();
        } else {
            ShowScreen(screen);
        }
    });
    if (m_sourceView) {
        connect(m_sourceView, &CSourceView::LinesEntered, this, &CMainFrame::ShowTimingScreen);
    }
    // Needs the screens, whose buttons it looks up, and must precede CreateLrcButtons(), which
    // reads the text of the LRC actions.
    CreateActions();
    CreateLrcButtons();
    // The request runs close(), so it meets the same question about unsaved work as the caption's
    // close button, and the callback returns false when the user keeps the window open.
    m_closeRequests = new CCloseRequestServer(
        CMyEditorApp::AppName, [this] { return close(); }, this);
    return true;
}

void CMainFrame::InitialUpdateFrame() {
    if (CMyEditorView* navigation = NavigationView()) {
        // The frame shrinks so that the navigation pane fits its form.
        RecalcLayout();
        // Measures the pane as it stands, so the layout has to be computed just before.
        ResizeParentToFit(navigation);
        navigation->OnInitialUpdate();
    }
    for (int id : {m_sourceId, m_editorId, m_savingId}) {
        if (CFormView* view = m_splitter->View(id)) {
            view->OnInitialUpdate();
        }
    }
    // After the source screen has put its instructions up, so that the song's lyrics replace them.
    if (!m_commandLinePath.isEmpty()) {
        m_document.OpenSong(m_commandLinePath);
    }
    // The navigation view starts as the active view, with the keyboard focus.
    if (CMyEditorView* navigation = NavigationView()) {
        navigation->OnSetFocus();
    }
}

// Null until Create() has made the splitter, or when the left pane holds no navigation view.
CMyEditorView* CMainFrame::NavigationView() const {
    return m_splitter ? qobject_cast<CMyEditorView*>(m_splitter->Pane(0, 0)) : nullptr;
}

// Translates a screen constant into the id the splitter gave that screen. An unknown value gives
// -1, which ShowScreen() takes as a request to do nothing.
int CMainFrame::ScreenId(int screen) const {
    switch (screen) {
    case SourceScreen:
        return m_sourceId;
    case TimingScreen:
        return m_editorId;
    case SaveScreen:
        return m_savingId;
    default:
        return -1;
    }
}

void CMainFrame::ShowScreen(int screen) {
    const int id = ScreenId(screen);
    if (id == -1 || !m_splitter) {
        return;
    }
    m_splitter->ShowView(id);
    // Both LRC buttons are made together, so testing one covers the other. They are visible on the
    // timing screen only.
    if (m_importLrc) {
        m_importLrc->setVisible(screen == TimingScreen);
        m_exportLrc->setVisible(screen == TimingScreen);
    }
    // Leaving the timing screen silences its preview, which would otherwise play on behind another
    // screen.
    if (screen != TimingScreen && m_editorView) {
        m_editorView->StopPreview();
    }
}

// The full way into the timing screen, used by the navigation, by newly entered lines and by an
// LRC import. The source screen's preview stops before PrepareTiming() reopens the player for the
// document's song.
void CMainFrame::ShowTimingScreen() {
    ShowScreen(TimingScreen);
    if (m_sourceView) {
        m_sourceView->StopPreview();
    }
    if (m_editorView) {
        m_editorView->PrepareTiming();
    }
}

void CMainFrame::RecalcLayout() {
    if (m_splitter) {
        m_splitter->setGeometry(rect());
        m_splitter->RecalcLayout();
    }
}

// Shrinks the frame by the space the view's pane has beyond its form, and never enlarges it. A
// pane of 200 x 600 with a form of 180 x 620 gives dx = -20 and dy = 0.
void CMainFrame::ResizeParentToFit(CFormView* view) {
    const QSize pane = view->size();
    const QSize form = view->FormSize();
    const int dx = form.width() < pane.width() ? form.width() - pane.width() : 0;
    const int dy = form.height() < pane.height() ? form.height() - pane.height() : 0;
    // The frame's size is fixed, so the new size must be set as fixed too. The splitter is placed
    // by hand and follows only through RecalcLayout().
    setFixedSize(width() + dx, height() + dy);
    RecalcLayout();
}

// True means the caller may go on and drop the current work. Yes also returns false: nothing is
// saved here, the user saves on the screen shown and then repeats the open or close.
bool CMainFrame::MayLeaveWork(const QString& question) {
    if (!m_document.IsModified()) {
        return true;
    }
    // Cancel (and Escape with it) keeps the window and the work as they are; only No discards.
    QMessageBox ask(QMessageBox::Question, CMyEditorApp::AppName, question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    ask.setEscapeButton(QMessageBox::Cancel);
    switch (ask.exec()) {
    case QMessageBox::No:
        return true;
    case QMessageBox::Yes:
        // The save screen, so that the user can save and then go on.
        ShowScreen(SaveScreen);
        break;
    default:
        break;
    }
    return false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (MayLeaveWork(QStringLiteral("저장하고 종료 하시겠습니까?"))) {
        event->accept();
    } else {
        // Ignoring the event keeps the window open and makes close() return false.
        event->ignore();
    }
}

namespace {

// One row of the command table. Rows may stand in any order, since CreateActions() files each
// action under its command, but each command needs one: the array has CommandCount entries, and an
// omitted row would be zero-initialised, with a null text.
struct CommandLook {
    CMainFrame::Command command;
    const char* text;
    std::initializer_list<QKeyCombination> keys;
};

// The frame's commands. Ctrl+N and Ctrl+P do nothing: the editor has no document of its own to
// renew or print. Undo, cut, copy and paste belong to the edit box that has the focus.
const std::array<CommandLook, CMainFrame::CommandCount> kCommands = {{
    {CMainFrame::OpenSong, "MP3 열기", {Qt::CTRL | Qt::Key_O}},
    {CMainFrame::SaveSong, "저장", {Qt::CTRL | Qt::Key_S}},
    {CMainFrame::ImportLrc, "LRC 가져오기", {Qt::CTRL | Qt::Key_L}},
    {CMainFrame::ExportLrc, "LRC 내보내기", {Qt::CTRL | Qt::SHIFT | Qt::Key_L}},
    {CMainFrame::NextPane, "다음 창", {QKeyCombination(Qt::Key_F6)}},
    {CMainFrame::PreviousPane, "이전 창", {Qt::SHIFT | Qt::Key_F6}},
    {CMainFrame::UndoInBox, "입력 취소", {Qt::ALT | Qt::Key_Backspace}},
}};

} // namespace

void CMainFrame::CreateActions() {
    for (const CommandLook& look : kCommands) {
        auto* action = new QAction(QString::fromUtf8(look.text), this);
        action->setShortcuts(QList<QKeySequence>(look.keys.begin(), look.keys.end()));
        // The keys work wherever the focus is within this window. They take effect only because
        // the action is also added to the frame below.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        m_actions[look.command] = action;
    }
    // Ctrl+O and "MP3 열기" open an MP3 file on the source screen; Ctrl+S and "저장" save on the
    // save screen.
    connect(m_actions[OpenSong], &QAction::triggered, this, [this] {
        // Another song replaces the work: the close question's rule first.
        if (!MayLeaveWork(kOpenQuestion)) {
            return;
        }
        ShowScreen(SourceScreen);
        if (m_sourceView) {
            m_sourceView->OnOpenMp3();
        }
    });
    connect(m_actions[SaveSong], &QAction::triggered, this, [this] {
        // The screen is shown first, so that the save runs with its own screen in view.
        ShowScreen(SaveScreen);
        if (m_savingView) {
            m_savingView->OnSave();
        }
    });
    connect(m_actions[ImportLrc], &QAction::triggered, this, &CMainFrame::OnImportLrc);
    connect(m_actions[ExportLrc], &QAction::triggered, this, &CMainFrame::OnExportLrc);
    connect(m_actions[NextPane], &QAction::triggered, this, [this] { SwitchPane(true); });
    connect(m_actions[PreviousPane], &QAction::triggered, this, [this] { SwitchPane(false); });
    // Acts on whichever box has the focus at that moment; with the focus on any other widget,
    // nothing happens.
    connect(m_actions[UndoInBox], &QAction::triggered, this, [] {
        QWidget* focus = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->undo();
        } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
            text->undo();
        }
    });
    // The screens' buttons for the same commands run the same actions.
    const auto bindButton = [this](CFormView* view, int id, Command command) {
        // A null view, or an id that belongs to no button, is skipped; the command then still has
        // its keys.
        if (auto* button = view ? view->Control<QAbstractButton>(id) : nullptr) {
            connect(button, &QAbstractButton::clicked, m_actions[command], &QAction::trigger);
        }
    };
    bindButton(m_sourceView, CSourceView::IdOpenMp3, OpenSong);
    bindButton(m_savingView, CSavingView::IdSave, SaveSong);
}

void CMainFrame::SwitchPane(bool) {
    // With two panes, next and previous both lead to the other one.
    CFormView* navigation = NavigationView();
    CFormView* screen = m_splitter ? m_splitter->Pane(0, 1) : nullptr;
    if (!navigation || !screen) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    (focus && navigation->isAncestorOf(focus) ? screen : navigation)->FocusFirstControl();
}

void CMainFrame::CreateLrcButtons() {
    CMyEditorView* navigation = NavigationView();
    auto* last = navigation ? navigation->Control<QAbstractButton>(1004) : nullptr;
    // Without the button that anchors their position the LRC buttons are not made, but both
    // commands remain available by key.
    if (!last) {
        return;
    }
    // Below the navigation column's last button, as wide as it.
    QRect place(last->x(), last->geometry().bottom() + 12, last->width(), 24);
    // Captures the rectangle by reference and moves it down after each button: 24 pixels of height
    // plus a gap of 4 put the second one 28 below the first.
    const auto make = [navigation, &place](QAction* action, const char* tip) {
        auto* button = new QPushButton(action->text(), navigation);
        button->setToolTip(QString::fromUtf8(tip));
        button->setGeometry(place);
        button->hide();
        place.translate(0, place.height() + 4);
        return button;
    };
    m_importLrc =
        make(m_actions[ImportLrc], "LRC 파일의 시간과 가사로 편집 목록을 바꿉니다 (Ctrl+L)");
    m_exportLrc = make(m_actions[ExportLrc],
                       "편집 목록의 시간이 있는 줄을 LRC 파일로 저장합니다 (Ctrl+Shift+L)");
    connect(m_importLrc, &QPushButton::clicked, m_actions[ImportLrc], &QAction::trigger);
    connect(m_exportLrc, &QPushButton::clicked, m_actions[ExportLrc], &QAction::trigger);
}

namespace {

// The song's path with ".lrc" in place of its extension, shown in a dialog; the song's folder
// when there is no song.
QString LrcBesideSong(const QByteArray& song) {
    if (song.isEmpty()) {
        return QString();
    }
    // Only a dot inside the file name, and not at its front, starts an extension.
    // "/music/song.mp3" gives "/music/song.lrc"; "/my.music/song" and "/music/.song" keep their
    // whole name and gain ".lrc".
    const qsizetype slash = song.lastIndexOf('/');
    const qsizetype dot = song.lastIndexOf('.');
    return ShownLocalPath((dot > slash + 1 ? song.left(dot) : song) + ".lrc");
}

const QString kLrcFilters[] = {QStringLiteral("LRC 파일 (*.lrc *.LRC)"),
                               QStringLiteral("모든 파일 (*.*)")};

} // namespace

void CMainFrame::OnImportLrc() {
    CFileOpenDialog dialog(this, QStringLiteral("LRC 가져오기"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kLrcFilters[0], kLrcFilters[1]});
    const QString beside = LrcBesideSong(m_document.Mp3Path());
    if (!beside.isEmpty()) {
        dialog.selectFile(beside);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenPaths().isEmpty()) {
        return;
    }
    ImportLrcFile(dialog.ChosenPaths().constFirst());
}

// Reads the file with a size limit, hands its bytes to the document and opens the timing screen on
// the result. An unreadable file and one that yields no timed line each give a warning and false,
// and the current screen stays.
bool CMainFrame::ImportLrcFile(const QByteArray& path) {
    int error = 0;
    const auto bytes = ReadRegularFile(path, lyrics::kMaxLrcSize, &error);
    if (!bytes) {
        QMessageBox::warning(
            this, CMyEditorApp::AppName,
            QStringLiteral("LRC 파일을 읽지 못했습니다.\n%1").arg(ShownLocalPath(path)));
        return false;
    }
    if (m_document.ImportLrc(*bytes) == 0) {
        QMessageBox::warning(this, CMyEditorApp::AppName,
                             QStringLiteral("LRC 파일에 시간이 있는 가사 줄이 없습니다.\n%1")
                                 .arg(ShownLocalPath(path)));
        return false;
    }
    ShowTimingScreen();
    return true;
}

void CMainFrame::OnExportLrc() {
    QFileDialog dialog(this, QStringLiteral("LRC 내보내기"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kLrcFilters[0], kLrcFilters[1]});
    // A name typed without an extension gets one: "ballad" is saved as "ballad.lrc".
    dialog.setDefaultSuffix(QStringLiteral("lrc"));
    const QString beside = LrcBesideSong(m_document.Mp3Path());
    if (!beside.isEmpty()) {
        dialog.selectFile(beside);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // The dialog returns text, while the file functions take the path as bytes in the file
    // system's encoding.
    ExportLrcFile(QFile::encodeName(dialog.selectedFiles().constFirst()));
}

bool CMainFrame::ExportLrcFile(const QByteArray& path) {
    const CFileWriteResult written = WriteFileReplacing(path, m_document.LrcText());
    if (!written.Ok()) {
        // Path and reason go into one arg() call, so that a "%2" inside the path is not taken for
        // a placeholder.
        QMessageBox::warning(this, CMyEditorApp::AppName,
                             QStringLiteral("LRC 파일을 저장하지 못했습니다.\n%1\n%2")
                                 .arg(ShownLocalPath(path), written.Text()));
        return false;
    }
    QMessageBox::information(this, CMyEditorApp::AppName,
                             QStringLiteral("%1 로 저장하였습니다.").arg(ShownLocalPath(path)));
    return true;
}
