#include "editor/EditorView.h"

#include "editor/MyEditorDoc.h"
#include "playback/PreviewPlayer.h"

#include <QEvent>
#include <QSlider>
#include <QToolTip>

namespace {

enum : int {
    IdSlider = 1016,
    IdStamp = 1017,
    IdList = 1020,
    IdLineEditor = 1026,
    IdDelete = 1018,
    IdPlay = 1019,
    IdPause = 1014,
    IdTimeDisplay = 1062,
    IdLengthDisplay = 1063,
    IdSaveChanges = 1027,
};

struct ButtonLook {
    int id;
    int icon;
    CIconButton::Align align;
};

// The buttons in the order of the screen's button array; the stamp button comes first.
constexpr std::array<ButtonLook, 5> kButtons = {{
    {IdStamp, 150, CIconButton::IconAbove},
    {IdDelete, 155, CIconButton::IconAbove},
    {IdPlay, 154, CIconButton::IconAbove},
    {IdPause, 160, CIconButton::IconAbove},
    {IdSaveChanges, 167, CIconButton::IconLeft},
}};

// Rows below the current one that are kept in view, so that the coming lines can be read.
constexpr int kRowsAhead = 7;

CWindowTemplate Dialog131() {
    using namespace ControlStyle;
    const auto button = [](int id, const char* text, QRect rect) {
        return CTemplateControl{id, ControlKind::Button, QString::fromUtf8(text), rect, StaticEdge};
    };
    return CWindowTemplate{
        131,
        QSize(282, 342),
        QStringLiteral("굴림"),
        9,
        {
            {IdSlider, ControlKind::Slider, QString(), QRect(158, 284, 116, 15), NoTicks},
            button(IdStamp, "입력", QRect(162, 246, 25, 32)),
            {IdList, ControlKind::ListView, QString(), QRect(6, 8, 270, 196),
             SingleSelection | ShowSelectionAlways | NoSortHeader | Border},
            {IdLineEditor, ControlKind::Edit, QString(), QRect(6, 212, 147, 95),
             Multiline | Center | WantReturn | Border},
            button(IdDelete, "삭제", QRect(190, 246, 25, 32)),
            button(IdPlay, "재생", QRect(218, 246, 25, 32)),
            button(IdPause, "멈춤", QRect(246, 246, 25, 32)),
            {IdTimeDisplay, ControlKind::Static, QStringLiteral("Static"), QRect(163, 217, 19, 8),
             Sunken},
            {-1, ControlKind::GroupBox, QString(), QRect(157, 208, 120, 99), None},
            {IdLengthDisplay, ControlKind::Static, QStringLiteral("Static"), QRect(212, 318, 19, 8),
             Sunken},
            {-1, ControlKind::Label, QStringLiteral("총 재생시간 :"), QRect(168, 322, 42, 8), None},
            button(IdSaveChanges, "수정내용 저장", QRect(37, 312, 86, 26)),
        }};
}

// A press that does nothing says why beside the button, without a dialog to dismiss.
void ShowWhy(QWidget* button, const QString& reason) {
    QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), reason, button);
}

} // namespace

CEditorView::CEditorView(CMyEditorDoc& document)
    : CFormView(Dialog131()), m_document(document), m_list(document.Lines()) {
    connect(&m_preview.timer, &QTimer::timeout, this, &CEditorView::OnTimer);
    // Another song: the old one stops playing here.
    connect(&m_document, &CMyEditorDoc::SongOpened, this, &CEditorView::StopPreview);
}

void CEditorView::DoDataExchange() {
    m_controls.Bind(IdList, &m_list);
    m_controls.Bind(IdLineEditor, &m_lineEditor);
    m_controls.Bind(IdTimeDisplay, &m_timeDisplay);
    m_controls.Bind(IdLengthDisplay, &m_lengthDisplay);
    for (size_t i = 0; i < kButtons.size(); ++i) {
        m_controls.Bind(kButtons[i].id, &m_buttons[i]);
    }
}

void CEditorView::ConnectMessages() {
    m_controls.OnClicked(IdStamp, this, &CEditorView::OnStamp);
    m_controls.OnClicked(IdDelete, this, &CEditorView::OnDelete);
    m_controls.OnClicked(IdPlay, this, &CEditorView::OnPlay);
    m_controls.OnClicked(IdPause, this, &CEditorView::OnPause);
    m_controls.OnClicked(IdSaveChanges, this, &CEditorView::OnSaveChanges);
    m_slider = Control<QSlider>(IdSlider);
    m_preview.SetSlider(m_slider, this, [this] { OnSliderOther(); });
    connect(&m_list, &CTimingList::SelectionChanged, this, &CEditorView::OnSelectionChanged);
    connect(&m_list, &CTimingList::TakesFocus, this, &CEditorView::OnListTakesFocus);
    m_list.installEventFilter(this);
    m_lineEditor.installEventFilter(this);
}

void CEditorView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    m_listFocus = false;
    m_advance = false;
    m_preview.drag = false;
    m_preview.ResetTimes();
    m_state = NoPlayer;
    m_currentRow = -1;

    m_timeDisplay.SetBitmap(145, 7);
    m_timeDisplay.SetValue(0, true);
    m_lengthDisplay.SetBitmap(147, 7);
    m_lengthDisplay.SetValue(0, true);

    for (size_t i = 0; i < kButtons.size(); ++i) {
        CTexturedButton& button = m_buttons[i];
        button.SetTexture(6, 8, 10, 0, Qt::black);
        button.SetIcons(kButtons[i].icon, 0);
        button.SetAlign(kButtons[i].align, true);
        // Enter presses the focused button, as in any dialog: on the stamp button it stamps.
        button.setAutoDefault(true);
    }

    QPalette colours = m_lineEditor.palette();
    colours.setColor(QPalette::Text, QColor(255, 64, 64));
    colours.setColor(QPalette::Base, Qt::white);
    m_lineEditor.setPalette(colours);
    m_lineEditor.SetLineAlignment(Qt::AlignHCenter);
    m_lineEditor.SetInset(QMargins(4, 15, 4, 4));

    NameControl(IdList, QStringLiteral("가사 줄 목록"));
    NameControl(IdLineEditor, QStringLiteral("가사 줄 고치기"));
    NameControl(IdSlider, QStringLiteral("재생 위치"));
    NameControl(IdTimeDisplay, QStringLiteral("현재 시간"));
    NameControl(IdLengthDisplay, QStringLiteral("총 재생시간"), true);
    for (CDigitDisplay* display : {&m_timeDisplay, &m_lengthDisplay}) {
        display->setAccessibleDescription(QStringLiteral("0.1초 단위"));
    }
}

int CEditorView::LineCount() const {
    return m_list.Rows().Count();
}

void CEditorView::SeekAndPlay(qint64 tenths) {
    m_preview.Player()->SeekAndPlay(long(tenths * 100));
}

qint64 CEditorView::NextStartAfter(int row) const {
    const CTimingListModel& rows = m_list.Rows();
    return rows.IsTimed(row + 1) ? rows.StartValue(row + 1) : m_preview.lengthTenths;
}

void CEditorView::ScrollAhead(int row) {
    m_list.EnsureVisible(row + kRowsAhead);
}

void CEditorView::PrepareTiming() {
    if (m_document.Mp3Path().isEmpty()) {
        return;
    }
    // Nothing plays after this, so the old player's polling ends with it.
    m_preview.timer.stop();
    m_preview.Open(m_document.Mp3Path());
    m_nextStart = m_preview.lengthTenths;
    m_playFrom = 0;
    m_lengthDisplay.SetValue(int(m_preview.lengthTenths), true);
    m_timeDisplay.SetValue(0, true);
    m_lineEditor.SetText(QString());
    m_state = Paused;

    if (m_list.Rows().IsTimed(1)) {
        m_nextStart = m_list.Rows().StartValue(1);
    }
    // A fresh selection, so that row 0's text comes back to the line editor even when row 0 was
    // already selected.
    m_list.ClearSelection();
    m_list.SelectRow(0, true);
    m_list.EnsureVisible(0);

    m_loaded = true;
    m_buttons[4].setEnabled(true);
}

void CEditorView::StopPreview() {
    if (!m_preview.Stop()) {
        return;
    }
    m_state = NoPlayer;
    m_timeDisplay.SetValue(0, true);
}

void CEditorView::OnSelectionChanged() {
    const int row = m_list.SelectedRow();
    if (row < 0) {
        return;
    }
    m_currentRow = row;
    m_lineEditor.SetText(m_list.Rows().Text(row));
    ScrollAhead(row);
}

void CEditorView::OnPlay() {
    if (!m_preview.Player() || m_state != Paused) {
        return;
    }
    m_preview.timer.start();
    m_state = Playing;
    m_playFrom = m_list.Rows().StartValue(m_currentRow);
    SeekAndPlay(m_playFrom);
}

void CEditorView::OnPause() {
    if (!m_preview.Player() || m_state != Playing) {
        return;
    }
    m_preview.Player()->Pause();
    m_preview.timer.stop();
    m_state = Paused;
}

void CEditorView::OnTimer() {
    if (m_preview.Poll()) {
        // The end of the song: ready again at the first line.
        PrepareTiming();
        m_preview.timer.stop();
        m_preview.position = 0;
    }
    m_preview.TakeTime();
    const qint64 now = m_preview.currentTime;
    if (!m_preview.drag) {
        m_slider->setValue(int(now));
    }
    if (now > m_nextStart && m_currentRow + 1 < LineCount()) {
        // Following a timed part: one row further per tick until the highlight catches up.
        m_advance = true;
        ++m_currentRow;
        m_list.SelectRow(m_currentRow, false);
        ScrollAhead(m_currentRow);
        SyncToCurrentLine();
        m_advance = false;
    } else if (m_preview.lengthTenths == m_nextStart) {
        // The last timed line stays highlighted.
        m_list.SelectRow(m_currentRow, false);
    }
    m_timeDisplay.SetValue(int(now), true);
}

void CEditorView::OnStamp() {
    if (m_state != Playing) {
        ShowWhy(&m_buttons[0], QStringLiteral("노래가 재생되는 동안에만 입력할 수 있습니다."));
        return;
    }
    CTimingListModel& rows = m_document.Lines();
    if (m_currentRow >= 0 && m_currentRow < LineCount() - 1 &&
        rows.Start(m_currentRow) != m_preview.lastStart) {
        m_lineEditor.SetText(QString());
        ++m_currentRow;
        m_list.SelectRow(m_currentRow, true);
        rows.SetStart(m_currentRow, m_preview.lastStart);
        m_list.EnsureVisible(m_currentRow);
        // Stamping over a timed part: follow on from the row just stamped.
        m_nextStart = NextStartAfter(m_currentRow);
    }
    // A press while playing counts as work even when it wrote nothing.
    m_document.SetModified(true);
}

int CEditorView::FallBackToTimedPart() {
    const int row = m_list.Rows().TimedPartEndBefore(m_currentRow);
    if (row >= 0) {
        m_playFrom = m_list.Rows().StartValue(row);
    }
    return row;
}

void CEditorView::SyncToCurrentLine() {
    const CTimingListModel& rows = m_list.Rows();
    m_nextStart = NextStartAfter(m_currentRow);
    if (!m_listFocus) {
        return;
    }
    m_playFrom = rows.StartValue(m_currentRow);
    if (!m_preview.Player()) {
        return;
    }
    const bool timed = rows.IsTimed(m_currentRow);
    if (m_state == Paused) {
        if (!timed) {
            m_nextStart = m_preview.lengthTenths;
            const int row = FallBackToTimedPart();
            if (row >= 0) {
                m_currentRow = row;
                m_list.SelectRow(row, false);
            }
        }
        m_timeDisplay.SetValue(int(rows.StartValue(m_currentRow)), true);
    } else if (!m_advance) {
        if (timed) {
            SeekAndPlay(m_playFrom);
        } else {
            m_nextStart = m_preview.lengthTenths;
            const int row = FallBackToTimedPart();
            if (row >= 0) {
                SeekAndPlay(m_playFrom);
                m_currentRow = row;
                m_list.SelectRow(row, false);
            }
        }
    }
    m_slider->setValue(int(m_playFrom));
}

void CEditorView::OnListTakesFocus() {
    m_listFocus = true;
    const int row = m_list.SelectedRow();
    if (row < 0) {
        return;
    }
    m_currentRow = row;
    SyncToCurrentLine();
    // The list never keeps the focus: Space and Enter then stamp.
    m_buttons[0].setFocus(Qt::OtherFocusReason);
    m_listFocus = false;
}

void CEditorView::OnDelete() {
    if (m_state == Paused) {
        ShowWhy(&m_buttons[1], QStringLiteral("멈춘 동안에는 지울 수 없습니다. 재생하는 동안 "
                                              "누르세요."));
        return;
    }
    if (m_currentRow == 0) {
        ShowWhy(&m_buttons[1], QStringLiteral("첫 줄의 시작시간은 지울 수 없습니다."));
    }
    if (m_currentRow <= 0) {
        return;
    }
    m_document.Lines().ClearStartsFrom(m_currentRow);
    --m_currentRow;
    m_list.SelectRow(m_currentRow, true);
    if (m_preview.Player()) {
        SeekAndPlay(m_list.Rows().StartValue(m_currentRow));
    }
    SyncToCurrentLine();
}

void CEditorView::OnLineEditorFocus() {
    if (m_loaded) {
        OnPause();
    } else {
        // Without a file there is nothing to correct yet.
        m_buttons[0].setFocus(Qt::OtherFocusReason);
    }
}

void CEditorView::OnSaveChanges() {
    if (m_list.Rows().IsTimed(m_currentRow)) {
        m_document.Lines().SetText(m_currentRow, m_lineEditor.Text());
    }
    OnPlay();
}

void CEditorView::OnSliderOther() {
    if (!m_preview.Player()) {
        return;
    }
    const qint64 at = m_slider->sliderPosition();
    const int row = m_list.Rows().RowAtTime(at);
    if (row >= 0) {
        m_currentRow = row;
        m_list.SelectRow(row, false);
        m_list.EnsureVisible(row);
        // From the chosen row on, so that the highlight does not crawl towards the position.
        m_nextStart = NextStartAfter(row);
    }
    if (m_state == Playing) {
        SeekAndPlay(at);
    }
}

bool CEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_list && event->type() == QEvent::FocusOut) {
        m_listFocus = false;
    } else if (watched == &m_lineEditor && event->type() == QEvent::FocusIn) {
        OnLineEditorFocus();
    }
    return CFormView::eventFilter(watched, event);
}
