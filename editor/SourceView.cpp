/*
 * Builds the screen where a song is chosen, heard and given its raw lyrics, and turns those lyrics
 * into the document's lines. A chosen or dropped file goes through TakeMp3File to the document,
 * whose SongOpened or SongNotOpened signal comes back to fill the boxes or show a warning. The
 * preview buttons move m_state between NoPlayer, Playing and Paused, while the preview's timer
 * polls the player and moves the slider. m_fillingBox tells the screen's own changes to the lyrics
 * box from the user's.
 */
#include "editor/SourceView.h"

#include "editor/LyricLines.h"
#include "editor/MyEditorApp.h"
#include "editor/MyEditorDoc.h"
#include "platform/LocalPath.h"
#include "playback/PreviewPlayer.h"
#include "widgets/FileOpenDialog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSlider>

#include <algorithm>

namespace {

enum : int {
    IdLyricsBox = 1006,
    IdPathBox = 1045,
    IdLoadLines = 1009,
    IdPlay = 1046,
    IdStop = 1047,
    IdPause = 1048,
    IdSlider = 1049,
};

// The buttons and their icons, in the order of the screen's button array.
constexpr std::array<std::pair<int, int>, 5> kButtons = {{{CSourceView::IdOpenMp3, 142},
                                                          {IdLoadLines, 143},
                                                          {IdPlay, 154},
                                                          {IdStop, 159},
                                                          {IdPause, 160}}};

CWindowTemplate Dialog130() {
    using namespace ControlStyle;
    const auto button = [](int id, const char* text, QRect rect) {
        return CTemplateControl{id, ControlKind::Button, QString::fromUtf8(text), rect, StaticEdge};
    };
    return CWindowTemplate{
        130,
        QSize(282, 339),
        QStringLiteral("굴림"),
        9,
        {
            {IdLyricsBox, ControlKind::Edit, QString(), QRect(6, 8, 271, 232),
             Multiline | VScroll | Border | WantReturn},
            {IdPathBox, ControlKind::Edit, QString(), QRect(46, 253, 227, 12),
             ReadOnly | AutoHScroll},
            button(CSourceView::IdOpenMp3, "MP3 열기", QRect(203, 269, 74, 28)),
            button(IdLoadLines, "가사 입력", QRect(203, 300, 74, 28)),
            button(IdPlay, "재생", QRect(24, 284, 50, 18)),
            button(IdStop, "정지", QRect(76, 284, 50, 18)),
            button(IdPause, "멈춤", QRect(128, 284, 50, 18)),
            {IdSlider, ControlKind::Slider, QString(), QRect(20, 306, 162, 15), NoTicks},
            {-1, ControlKind::Label, QStringLiteral("MP3파일:"), QRect(12, 253, 31, 8), None},
            {-1, ControlKind::GroupBox, QString(), QRect(6, 243, 271, 23), None},
            {-1, ControlKind::GroupBox, QString(), QRect(6, 265, 195, 63), None},
        }};
}

} // namespace

const QString CSourceView::HelpText = QStringLiteral(
    "\r\n# 왼쪽의 '도움말' 버튼을 누르면 사용법을 배울 수 있습니다.\r\n\r\n\r\n# 왼쪽의 '가사검색' "
    "버튼을 누르면 가사원본을 찾을 수 있습니다.\r\n\r\n\r\n\r\n1. 가사원본을 인터넷에서 찾아서 "
    "이곳에 복사해 넣으세요.\r\n\r\n\r\n2. 노래를 들으며, 가사를 노래진행 순서에 맞게 "
    "편집합니다.\r\n\r\n\r\n3. 편집이 끝났으면 오른쪽 아래의 가사입력 버튼을 "
    "누릅니다.\r\n\r\n\r\n");

CSourceView::CSourceView(CMyEditorDoc& document) : CFormView(Dialog130()), m_document(document) {
    setAcceptDrops(true);
    connect(&m_preview.timer, &QTimer::timeout, this, &CSourceView::OnTimer);
}

void CSourceView::DoDataExchange() {
    m_controls.Bind(IdLyricsBox, &m_lyricsBox);
    // Button i belongs to entry i of kButtons; OnInitialUpdate picks the icons by the same index,
    // so the order of the table must match in both places.
    for (size_t i = 0; i < kButtons.size(); ++i) {
        m_controls.Bind(kButtons[i].first, &m_buttons[i]);
    }
}

void CSourceView::ConnectMessages() {
    // IdOpenMp3 runs the frame's "open" action (CMainFrame::OpenSong), which calls OnOpenMp3.
    m_controls.OnClicked(IdLoadLines, this, &CSourceView::OnLoadLines);
    m_controls.OnClicked(IdPlay, this, &CSourceView::OnPlay);
    m_controls.OnClicked(IdStop, this, &CSourceView::OnStop);
    m_controls.OnClicked(IdPause, this, &CSourceView::OnPause);
    // These pointers are null until this has run, and OnInitialUpdate uses m_pathBox right after
    // the base class's part, so they have to be set by then.
    m_slider = Control<QSlider>(IdSlider);
    m_pathBox = Control<QLineEdit>(IdPathBox);
    m_preview.SetSlider(m_slider, this, [this] { OnSliderOther(); });
    // Files dropped on the lyrics box are meant for the screen, as with any other part of it.
    m_lyricsViewport = m_lyricsBox.viewport();
    m_lyricsViewport->installEventFilter(this);
    connect(&m_document, &CMyEditorDoc::SongOpened, this, &CSourceView::OnSongOpened);
    connect(&m_document, &CMyEditorDoc::SongNotOpened, this, &CSourceView::OnSongNotOpened);
    // Typed or pasted lyrics are work too, though only "가사 입력" puts them into the lines.
    connect(&m_lyricsBox, &QTextEdit::textChanged, this, [this] {
        if (!m_fillingBox) {
            m_document.SourceTextEdited();
        }
    });
}

void CSourceView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    m_preview.ResetTimes();
    m_preview.drag = false;
    m_state = NoPlayer;
    for (size_t i = 0; i < kButtons.size(); ++i) {
        CTexturedButton& button = m_buttons[i];
        button.SetTexture(6, 8, 10, 0, Qt::black);
        button.SetIcons(kButtons[i].second, 0);
        button.SetAlign(CIconButton::IconLeft, true);
        // Enter presses the focused button, as in any dialog.
        button.setAutoDefault(true);
    }
    // A read-only box shows the form's background, like a label.
    QPalette flat = m_pathBox->palette();
    flat.setColor(QPalette::Base, flat.color(QPalette::Window));
    m_pathBox->setPalette(flat);
    QPalette colours = m_lyricsBox.palette();
    colours.setColor(QPalette::Text, QColor(128, 128, 255));
    m_lyricsBox.setPalette(colours);
    // The flag covers the inset change too, so that a textChanged raised by it is not reported to
    // the document as an edit.
    m_fillingBox = true;
    m_lyricsBox.SetInset(QMargins(10, 10, 10, 10));
    m_fillingBox = false;
    NameControl(IdLyricsBox, QStringLiteral("가사 원본"));
    NameControl(IdPathBox, QStringLiteral("MP3파일"), true);
    NameControl(IdSlider, QStringLiteral("재생 위치"));
    ShowHelpText();
}

void CSourceView::OnSongOpened() {
    m_pathBox->setText(m_document.ShownMp3Path());
    // The first source that has something wins: lyrics from the file's own block, then its words
    // without times, then the instructions. The box is refilled in each case, so nothing of the
    // previous song's text stays in it.
    if (m_document.Tail().hasBlock) {
        SetLyricsText(m_document.PlainLyricsText());
    } else if (!m_document.UnsyncedText().isEmpty()) {
        // A song with its words but no times: timing it starts with them.
        SetLyricsText(m_document.UnsyncedText());
    } else {
        ShowHelpText();
    }
}

void CSourceView::OnSongNotOpened(const QByteArray& path, lyrics::SaveFailure failure) {
    QString text = ShownLocalPath(path) + QStringLiteral("\n파일을 열 수 없습니다.");
    // The save's text for an oversized block is about reading too; the others speak of saving.
    if (failure == lyrics::SaveFailure::BlockTooLarge) {
        // The reason is a string_view, which need not end in a null character, so its size is
        // passed along with its data.
        const std::string_view reason = lyrics::SaveFailureText(failure);
        text += QLatin1Char('\n') +
                QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size()));
    }
    QMessageBox::warning(window(), CMyEditorApp::AppName, text);
}

void CSourceView::SetLyricsText(const QString& text) {
    // textChanged arrives while SetText is still running, so the flag can be cleared straight
    // after. Without it, filling the box would mark the document's source text as edited by the
    // user.
    m_fillingBox = true;
    m_lyricsBox.SetText(text);
    m_fillingBox = false;
}

QString CSourceView::LyricsText() const {
    return m_lyricsBox.Text();
}

void CSourceView::ShowHelpText() {
    SetLyricsText(HelpText);
}

void CSourceView::StopPreview() {
    // The state follows only when Stop returns true; otherwise m_state keeps its value.
    if (m_preview.Stop()) {
        m_state = NoPlayer;
    }
}

// An empty box changes nothing. Lines already entered are replaced only after a Yes; No is the
// default button, so a stray Enter keeps them.
void CSourceView::OnLoadLines() {
    const QString text = LyricsText();
    if (text.isEmpty()) {
        return;
    }
    if (m_document.Lines().Count() > 0) {
        const auto answer = QMessageBox::question(
            window(), CMyEditorApp::AppName,
            QStringLiteral("이미 입력된 가사가 있습니다.\r\n입력된 가사를 삭제하고 새 원본을 "
                           "넣으시겠습니까?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            return;
        }
    }
    LoadLines(text);
}

void CSourceView::LoadLines(const QString& text) {
    // The lines are in the document before LinesEntered goes out, so whoever answers the signal
    // finds the new ones.
    m_document.EnterLines(SplitLyricLines(text));
    emit LinesEntered();
}

bool CSourceView::TakeMp3File(const QByteArray& path) {
    if (!IsMpegAudioName(path)) {
        return false;
    }
    // The preview is stopped only once the document has taken the song; a file that is refused or
    // cannot be read leaves the preview as it was.
    if (!m_document.OpenSong(path)) {
        return false;
    }
    StopPreview();
    return true;
}

void CSourceView::OnOpenMp3() {
    CFileOpenDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("MP3"));
    // Names are matched without regard to case, as on the system the files come from.
    dialog.setNameFilters(
        {QStringLiteral("MP3 파일 (*.MP3 *.mp3)"), QStringLiteral("모든 파일 (*.*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty()) {
        return;
    }
    // The dialog lets several files be chosen, but only the last in the list is opened.
    TakeMp3File(dialog.ChosenPaths().constLast());
}

// Filters the drop first, asks m_mayOpen at most once, then opens the songs in turn. Dropping
// a.mp3, b.txt and c.mpg gives one question and then opens a.mp3 and c.mpg, so c.mpg is the song
// left open; if c.mpg cannot be read, a.mp3 stays.
void CSourceView::DropFiles(const QList<QUrl>& urls) {
    QList<QByteArray> songs;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && IsMpegAudioName(LocalPathOfUrl(url))) {
            songs.append(LocalPathOfUrl(url));
        }
    }
    // Only a drop that would open a song asks about the work it replaces.
    if (songs.isEmpty() || (m_mayOpen && !m_mayOpen())) {
        return;
    }
    for (const QByteArray& song : songs) {
        TakeMp3File(song);
    }
}

void CSourceView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only where the drag was accepted, so links and files are accepted here;
    // DropFiles sorts out the MPEG audio names later.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CSourceView::dropEvent(QDropEvent* event) {
    DropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Takes drags that carry URLs away from the lyrics box, which would otherwise handle them itself.
// Returning true ends the handling there; dragged plain text falls through to the base class and
// can still land in the box.
bool CSourceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_lyricsViewport) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasUrls()) {
                dropEvent(drop);
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return CFormView::eventFilter(watched, event);
}

// Does nothing without a song. From Paused it carries on with the player that is still there; from
// any other state it opens the song anew, so pressing the button while playing starts again from
// the beginning.
void CSourceView::OnPlay() {
    if (m_document.Mp3Path().isEmpty()) {
        return;
    }
    if (m_state == Paused && m_preview.Player()) {
        m_preview.timer.start();
        m_preview.Player()->Play();
        m_state = Playing;
        return;
    }
    // No player, or playing already: start the song from its beginning.
    m_preview.timer.start();
    m_preview.Open(m_document.Mp3Path());
    m_preview.Player()->Play();
    m_state = Playing;
}

// Keeps the player, which is what lets OnPlay resume later. The timer stops as well, so the slider
// rests until then.
void CSourceView::OnPause() {
    if (!m_preview.Player()) {
        return;
    }
    m_preview.Player()->Pause();
    m_state = Paused;
    m_preview.timer.stop();
}

void CSourceView::OnStop() {
    StopPreview();
}

// Runs on each tick of the preview's timer: notices the end of the song, then brings the time and
// the slider up to date.
void CSourceView::OnTimer() {
    if (m_preview.Poll()) {
        // The end of the song: back to the start, without a player.
        StopPreview();
    }
    // Positions written with a single character, 0 to 9, are skipped: 7 returns here, while 10
    // goes on to update the time.
    if (QString::number(m_preview.position).size() < 2) {
        return;
    }
    m_preview.TakeTime();
    // While the user drags the slider it is left alone, or each tick would pull it out of their
    // hand.
    if (!m_preview.drag) {
        m_slider->setValue(int(m_preview.currentTime));
    }
}

void CSourceView::OnSliderOther() {
    // Without a player, or while paused, a moved slider does not reach the player. One slider step
    // stands for 100 of the player's units, so a slider at 125 seeks to 12500.
    if (m_preview.Player() && m_state == Playing) {
        m_preview.Player()->SeekAndPlay(long(m_slider->sliderPosition()) * 100);
    }
}
