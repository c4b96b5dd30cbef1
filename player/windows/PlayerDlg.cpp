#include "player/windows/PlayerDlg.h"

#include "engine/vox_engine.h"
#include "platform/CloseRequestServer.h"
#include "platform/ShellActions.h"
#include "player/feedback/SpectrumView.h"
#include "player/windows/EqualizerDlg.h"
#include "player/windows/LyricsDlg.h"
#include "player/windows/PlayerKeys.h"
#include "player/windows/PlaylistDlg.h"
#include "player/windows/SeekSlider.h"
#include "player/windows/SkinDlg.h"
#include "player/windows/TextBox.h"
#include "player/windows/VolumeSlider.h"
#include "widgets/IconButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// The area a change of the time repaints. The time text is wider in the fonts Linux has for
// "Arial" than the box of 34 pixels drawn for it, so the repaint covers the dark box to its right
// edge.
const QRect TimeArea(38, 22, 60, 18);

const QColor Silver(0xC0, 0xC0, 0xC0);

// Template 102: the three text controls that stay where the template puts them. The bitmap was
// drawn for the base units of "굴림" 8 pt (7 x 11), which fix where the white boxes are.
CWindowTemplate PlayerTemplate() {
    CWindowTemplate t;
    t.id = 102;
    t.size = QSize(195, 95);
    t.pointSize = 8;
    t.fixedBaseUnits = QSize(7, 11);
    t.controls = {
        {1013, ControlKind::Label, QString(), QRect(65, 20, 123, 8), ControlStyle::Center},
        {1012, ControlKind::Label, QString(), QRect(65, 31, 123, 8), ControlStyle::Center},
        {1032, ControlKind::Label, QString(), QRect(5, 28, 51, 25), ControlStyle::None},
    };
    return t;
}

struct ButtonPlace {
    int id;
    QRect place;
    int hoverIcon;
    int normalIcon;
    const char* name; // with the key that does the same
};

// The thirteen buttons in their order, with their places and icons (pointer over, normal).
const ButtonPlace Buttons[] = {
    {1041, {327, 3, 10, 9}, 213, 212, "끝내기"},
    {1078, {314, 3, 10, 9}, 219, 218, "최소화"},
    {1110, {217, 61, 38, 14}, 250, 249, "가사 창 보이기/숨기기"},
    {1039, {256, 61, 38, 14}, 227, 226, "재생 목록 보이기/숨기기"},
    {1006, {295, 61, 38, 14}, 215, 214, "이퀄라이저 보이기/숨기기"},
    {1063, {7, 101, 24, 20}, 211, 210, "이전 곡 (Z)"},
    {1062, {34, 101, 24, 20}, 228, 229, "재생 (X, Enter)"},
    {1065, {61, 101, 24, 20}, 225, 224, "일시 정지 (C, Space)"},
    {1066, {88, 101, 24, 20}, 230, 231, "정지 (V)"},
    {1064, {115, 101, 24, 20}, 221, 220, "다음 곡 (B)"},
    {1067, {156, 101, 24, 20}, 223, 222, "파일 열기"},
    {1160, {283, 101, 24, 20}, 260, 259, "가사 편집기에서 열기"},
    {1071, {310, 101, 24, 20}, 257, 258, "홈페이지"},
};

// A white box; one that shows text (not the spectrum's) gets a font that fits it.
void PaintBox(QLabel* label, const QColor& text, bool showsText) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
    // Opaque, so that changing the text repaints the label alone and never the window under it.
    label->setAutoFillBackground(true);
    if (showsText) {
        FitTextToBox(label);
    }
}

} // namespace

// Resources compiled into a static library must be registered by hand.
static void InitResources() {
    Q_INIT_RESOURCE(player);
    Q_INIT_RESOURCE(home);
}

CPlayerDlg::CPlayerDlg(CPlayerSession& session)
    : CSkinnedWindow(206, QSize(341, 131), nullptr, Qt::Window), m_session(session),
      m_controls(this), m_timeFont(QStringLiteral("Arial")) {
    InitResources();
    CIconButton::SetIconPrefix(QStringLiteral(":/player/icon/"));
    QSize size;
    setWindowIcon(CIconButton::LoadIcon(QStringLiteral(":/player/icon/129"), &size));
    setAcceptDrops(true);
    // Sliders come with the window itself, before its initialisation.
    CreateSliders();
}

CPlayerDlg::~CPlayerDlg() {
    qApp->removeEventFilter(this);
    // The program stops the engine at its exit; a window that goes while the engine still feeds
    // its spectrum stops it here. The companion windows go while this window, which they call, is
    // still whole.
    m_session.Shutdown();
    for (CCompanionWindow*& window : m_windows) {
        delete window;
        window = nullptr;
    }
}

void CPlayerDlg::CreateSliders() {
    m_seek = new CSeekSlider;
    m_seek->Create(QRect(7, 86, 327, 9), this, 101);
    m_seek->setAccessibleName(QStringLiteral("재생 위치 (←, →: 5초)"));
    m_seek->setEnabled(false);
    m_volume = new CVolumeSlider;
    m_volume->Create(QRect(109, 63, 90, 9), this, 104);
    m_volume->setAccessibleName(QStringLiteral("음량 (↑, ↓, 휠)"));
}

void CPlayerDlg::Create() {
    m_seek->SetRange(0, 400);
    m_volume->SetRange(0, 100);
    m_spectrum = new CSpectrumView;
    m_controls.Bind(1032, m_spectrum);
    m_controls.Build(PlayerTemplate());
    PaintBox(TextControl(1013), Silver, true);
    PaintBox(TextControl(1012), Silver, true);
    PaintBox(TextControl(1032), Qt::black, false);
    TextControl(1013)->setText(m_title.Shown());
    // The title steps at a pace a reader can follow, whatever repaints the window.
    m_titleSteps.setInterval(TitleStepMs);
    connect(&m_titleSteps, &QTimer::timeout, this, &CPlayerDlg::ScrollTitleStep);
    FollowVisibility();
    LayOutButtons();
    setWindowTitle(CPlayerSession::Title);
    m_timeFont.SetBold(true);
    m_timeFont.SetEscapement(0);
    m_timeFont.SetHeight(16);
    m_timeFont.SetTextColor(Silver);

    m_windows[Playlist] = new CPlaylistDlg(*this, m_session, this);
    m_windows[Equalizer] = new CEqualizerDlg(*this, m_session, this);
    m_windows[Lyrics] = new CLyricsDlg(*this, m_session, this);
    m_windows[SkinList] = new CSkinDlg(*this, m_session.Files().SkinsFolder(), this);
    for (CCompanionWindow* window : m_windows) {
        window->hide();
    }
    ConnectControls();
    ConnectSession();
    // Right button, F1: swallowed for this window and its controls.
    qApp->installEventFilter(this);
    // The player's keys, in this window and its companions.
    qApp->installEventFilter(new CPlayerKeys(
        m_session,
        [this](const QWidget* window) {
            return window == this || std::find(std::begin(m_windows), std::end(m_windows),
                                               window) != std::end(m_windows);
        },
        [this](const QWidget* window) { return window == this; }, this));
    m_closeRequests = new CCloseRequestServer(
        CPlayerSession::Title, [this] { return close(); }, this);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    DockAll();
    // The lyrics window comes up with the main window, mapped after it: a window manager groups
    // a transient with the window it belongs to only when that one is known first.
    winId();
    connect(
        windowHandle(), &QWindow::visibleChanged, this,
        [this](bool visible) {
            if (visible) {
                ToggleLyrics();
            }
        },
        Qt::SingleShotConnection);
}

void CPlayerDlg::LayOutButtons() {
    for (const ButtonPlace& b : Buttons) {
        AddButton(b.id, b.place, b.hoverIcon, b.normalIcon, QString::fromUtf8(b.name))->show();
    }
}

void CPlayerDlg::ConnectControls() {
    const auto onClicked = [this](int id, auto handler) {
        connect(Button(id), &CIconButton::clicked, this, handler);
    };
    onClicked(1041, [this] { close(); });
    onClicked(1078, [this] { showMinimized(); });
    onClicked(1110, [this] { ToggleLyrics(); });
    onClicked(1039, [this] { TogglePlaylist(); });
    onClicked(1006, [this] { ToggleEqualizer(); });
    onClicked(1063, [this] { m_session.Previous(); });
    onClicked(1062, [this] { m_session.PlaySelected(); });
    onClicked(1065, [this] { m_session.Pause(); });
    onClicked(1066, [this] { m_session.Stop(); });
    onClicked(1064, [this] { m_session.Next(); });
    onClicked(1067, [this] { OpenFiles(); });
    onClicked(1160, [this] { m_session.StartEditor(); });
    onClicked(1071, [] { CShellActions::OpenPage(CPlayerSession::HomePage()); });
}

void CPlayerDlg::ConnectSession() {
    CPlayerSession* session = &m_session;
    connect(session, &CPlayerSession::EngineReady, this,
            [this] { m_session.Engine()->StartSpectrumFeedback(m_spectrum->FeedbackWindow()); });
    connect(session, &CPlayerSession::TrackChanged, this, &CPlayerDlg::ComposeTitle);
    connect(session, &CPlayerSession::TimeChanged, this, [this] { update(TimeArea); });
    connect(session, &CPlayerSession::StreamInfoChanged, TextControl(1012), &QLabel::setText);
    connect(session, &CPlayerSession::DragShown, TextControl(1013), &QLabel::setText);
    // A moved lyrics offset shows in the title line for a moment, then the title scrolls on.
    m_notice.setSingleShot(true);
    m_notice.setInterval(NoticeMs);
    connect(session, &CPlayerSession::LyricsOffsetChanged, this, [this](int ms) {
        TextControl(1013)->setText(ms == 0 ? QStringLiteral("가사 시간: 원래대로")
                                           : QStringLiteral("가사 시간: %1%2초")
                                                 .arg(ms > 0 ? QStringLiteral("+") : QString())
                                                 .arg(QString::number(ms / 1000.0, 'f', 1)));
        m_notice.start();
    });
    connect(session, &CPlayerSession::PositionChanged, this, [this](int tenths) {
        if (!m_session.IsDragging()) {
            m_seek->SetPos(tenths);
        }
    });
    // A range of 0..0 is refused by the slider, which keeps the one it has.
    connect(session, &CPlayerSession::DurationChanged, this,
            [this](int tenths) { m_seek->SetRange(0, tenths); });
    connect(session, &CPlayerSession::InputOpenChanged, m_seek, &QWidget::setEnabled);
    // Values outside the slider's range are ignored by the slider.
    connect(session, &CPlayerSession::VolumeChanged, this,
            [this](int level) { m_volume->SetPos(level); });
    connect(session, &CPlayerSession::EngineStateReported, this, [this](int state) {
        if (state == VOX_STATE_STOPPED) {
            m_spectrum->Clear();
        }
    });
    connect(session, &CPlayerSession::RaiseAsked, this, [this] {
        showNormal();
        raise();
        // The companions come forward with it, not left buried under other programs.
        for (int i = 0; i < 4; ++i) {
            if (m_shown[i]) {
                m_windows[i]->raise();
            }
        }
        activateWindow();
    });
    connect(session, &CPlayerSession::QuitAsked, this, &QWidget::close);
}

void CPlayerDlg::ApplySkin(const QString& path) {
    static_cast<CLyricsDlg*>(m_windows[Lyrics])->ApplySkin(path);
}

void CPlayerDlg::ComposeTitle() {
    const CPlayerModel& model = m_session.Model();
    const lyrics::CLyricsHeader& header = model.Lyrics().header;
    m_title.Compose(model.CurrentDisplayName(), header.artist_url, header.editor, header.comment);
    TextControl(1013)->setText(m_title.Shown());
}

void CPlayerDlg::OpenFiles() {
    TakeFiles(CPlaylistDlg::ChooseFiles(this));
}

CIconButton* CPlayerDlg::Button(int id) const {
    return findChild<CIconButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QLabel* CPlayerDlg::TextControl(int id) const {
    return m_controls.Control<QLabel>(id);
}

QPoint CPlayerDlg::DockPlace(Companion which) const {
    const QRect main = geometry();
    const int right = main.x() + main.width(), bottom = main.y() + main.height();
    switch (which) {
    case Playlist:
        return QPoint(right, bottom - 383);
    case Equalizer:
        return QPoint(main.x(), bottom);
    case Lyrics:
        return QPoint(main.x(), main.y() - 252);
    case SkinList:
        return QPoint(main.x() - 171, main.y() - 252);
    }
    return QPoint();
}

void CPlayerDlg::DockAll() {
    for (int i = 0; i < 4; ++i) {
        if (m_windows[i]) {
            m_windows[i]->move(DockPlace(static_cast<Companion>(i)));
        }
    }
}

void CPlayerDlg::Toggle(Companion which) {
    CCompanionWindow* window = m_windows[which];
    if (!window) {
        return;
    }
    window->move(DockPlace(which));
    if (!m_shown[which]) {
        window->show();
        window->raise();
        window->activateWindow();
        m_shown[which] = true;
    } else {
        window->hide();
        m_shown[which] = false;
    }
}

void CPlayerDlg::ToggleSkinList() {
    Toggle(SkinList);
    // Templates added or removed meanwhile show at every toggle.
    if (auto* skins = static_cast<CSkinDlg*>(m_windows[SkinList])) {
        skins->RefreshSkinList();
    }
}

void CPlayerDlg::Hide(Companion which) {
    if (m_windows[which]) {
        m_windows[which]->hide();
    }
    m_shown[which] = false;
}

void CPlayerDlg::ScrollTitleStep() {
    if (m_session.IsDragging() || m_notice.isActive()) {
        return;
    }
    if (QLabel* title = TextControl(1013)) {
        title->setText(m_title.Step());
    }
}

void CPlayerDlg::paintEvent(QPaintEvent* event) {
    CSkinnedWindow::paintEvent(event);
    // Most repaints are of a control alone (the spectrum, the slider): the time is laid out only
    // when its place is drawn.
    const QRect place(38, 22, 120, 40);
    if (!event->region().intersects(place)) {
        return;
    }
    QPainter painter(this);
    m_timeFont.Attach(&painter);
    painter.drawText(place, Qt::AlignLeft | Qt::AlignTop, m_session.TimeText());
    m_timeFont.Detach();
}

void CPlayerDlg::moveEvent(QMoveEvent* event) {
    CSkinnedWindow::moveEvent(event);
    DockAll();
}

void CPlayerDlg::showEvent(QShowEvent* event) {
    CSkinnedWindow::showEvent(event);
    FollowVisibility();
}

void CPlayerDlg::hideEvent(QHideEvent* event) {
    CSkinnedWindow::hideEvent(event);
    FollowVisibility();
}

void CPlayerDlg::FollowVisibility() {
    const bool seen = isVisible() && !isMinimized();
    if (seen && !m_titleSteps.isActive()) {
        m_titleSteps.start();
    } else if (!seen) {
        m_titleSteps.stop();
    }
    if (CPlayerEngine* engine = m_session.Engine()) {
        engine->ShowSpectrum(seen);
    }
}

void CPlayerDlg::changeEvent(QEvent* event) {
    CSkinnedWindow::changeEvent(event);
    // The companions go and come back with the main window, whatever the window manager does
    // with a minimised window's transients (some leave them on screen).
    if (event->type() == QEvent::WindowStateChange) {
        FollowVisibility();
        for (int i = 0; i < 4; ++i) {
            if (m_shown[i]) {
                m_windows[i]->setVisible(!isMinimized());
            }
        }
    }
}

void CPlayerDlg::closeEvent(QCloseEvent* event) {
    // The exit path, for the exit button, Alt+F4, the taskbar and close requests alike; the
    // program saves the session and stops it on Ended.
    for (int i = 0; i < 4; ++i) {
        Hide(static_cast<Companion>(i));
    }
    event->accept();
    if (!m_ended) {
        m_ended = true;
        emit Ended();
    }
}

void CPlayerDlg::customEvent(QEvent* event) {
    if (event->type() == CSliderNotifyEvent::Type) {
        const auto* note = static_cast<CSliderNotifyEvent*>(event);
        if (note->Id() == m_seek->Id()) {
            if (note->NotifyCode() == CSliderNotifyEvent::Tracking) {
                m_session.HoldPosition(m_seek->Pos());
            } else {
                m_session.ReleasePosition(m_seek->Pos());
            }
        } else if (note->Id() == m_volume->Id()) {
            m_session.SetVolume(m_volume->Pos());
        }
    }
}

void CPlayerDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CPlayerDlg::dropEvent(QDropEvent* event) {
    TakeFiles(CPlaylistDlg::DroppedPaths(event->mimeData()));
    event->acceptProposedAction();
}

void CPlayerDlg::TakeFiles(const QList<QByteArray>& paths) {
    CPlaylistDlg::ShowRefusal(this, m_session.TakeFiles(paths).tooLong);
}

bool CPlayerDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget))) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    case QEvent::ContextMenu:
        return true;
    case QEvent::KeyPress:
        return static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    default:
        return false;
    }
}
