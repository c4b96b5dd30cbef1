#include "player/windows/EqualizerDlg.h"

#include "player/session/PlayerSession.h"
#include "player/windows/PlayerOperations.h"
#include "player/windows/TextBox.h"
#include "player/windows/TextFont.h"
#include "widgets/IconButton.h"

#include <QLabel>
#include <QPainter>

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
// Where the preset's name is drawn, and the area repainted when it changes.
const QRect NameText(123, 62, 200, 27);
// Starts 2 pixels above NameText and ends at the same bottom edge, y = 89.
const QRect NameArea(123, 60, 200, 29);

// Template 134: the two read-outs. The bitmap was drawn for the base units of "굴림" 10 pt.
CWindowTemplate EqualizerTemplate() {
    CWindowTemplate t;
    t.id = 134;
    t.size = QSize(195, 124);
    t.pointSize = 10;
    t.fixedBaseUnits = QSize(7, 13);
    t.controls = {
        {1157, ControlKind::Label, QString(), QRect(9, 27, 39, 8), ControlStyle::Center},
        {1158, ControlKind::Label, QString(), QRect(9, 69, 39, 8), ControlStyle::Center},
    };
    return t;
}

struct ButtonPlace {
    int id;
    QPoint place;
    int hoverIcon;
    int normalIcon;
    const char* name;
};

// The six buttons of the window's own (the close button comes with every companion window).
const ButtonPlace Buttons[] = {
    {1154, {63, 64}, 254, 255, "레벨 내리기"},
    {1153, {84, 64}, 256, 253, "레벨 올리기"},
    {1156, {63, 131}, 254, 255, "밸런스 왼쪽으로"},
    {1155, {84, 131}, 256, 253, "밸런스 오른쪽으로"},
    {1120, {291, 131}, 254, 255, "이전 프리셋"},
    {1119, {312, 131}, 256, 253, "다음 프리셋"},
};

} // namespace

CEqualizerDlg::CEqualizerDlg(CPlayerOperations& player, CPlayerSession& session, QWidget* owner)
    : CCompanionWindow({251, QSize(341, 161), 1082, QPoint(327, 3), "VOXLIRO 이퀄라이저"}, owner,
                       [&player] { player.HideEqualizer(); }),
      m_session(session), m_controls(this) {
    m_controls.Build(EqualizerTemplate());
    for (QLabel* text : {LevelText(), BalanceText()}) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Silver);
        text->setPalette(palette);
        text->setAutoFillBackground(true);
    }
    PlaceButtons();
    connect(&m_session, &CPlayerSession::EqualizerChanged, this, &CEqualizerDlg::ShowSettings);
    ShowSettings();
}

void CEqualizerDlg::showEvent(QShowEvent* event) {
    // The read-outs get their fonts when the window first shows, not while the player starts
    // with the window hidden: each size measured loads a font.
    if (!m_textsFitted) {
        m_textsFitted = true;
        for (QLabel* text : {LevelText(), BalanceText()}) {
            FitTextToBox(text);
        }
    }
    CCompanionWindow::showEvent(event);
}

void CEqualizerDlg::PlaceButtons() {
    for (const ButtonPlace& b : Buttons) {
        CIconButton* button = AddButton(b.id, QRect(b.place, QSize(20, 20)), b.hoverIcon,
                                        b.normalIcon, QString::fromUtf8(b.name));
        button->show();
    }
    const auto onClicked = [this](int id, auto step) {
        auto* button = findChild<CIconButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
        connect(button, &CIconButton::clicked, this, step);
    };
    onClicked(1153, [this] { m_session.StepLevel(1); });
    onClicked(1154, [this] { m_session.StepLevel(-1); });
    onClicked(1155, [this] { m_session.StepBalance(1); });
    onClicked(1156, [this] { m_session.StepBalance(-1); });
    onClicked(1119, [this] { m_session.StepPreset(1); });
    onClicked(1120, [this] { m_session.StepPreset(-1); });
}

QLabel* CEqualizerDlg::LevelText() const {
    return m_controls.Control<QLabel>(1157);
}

QLabel* CEqualizerDlg::BalanceText() const {
    return m_controls.Control<QLabel>(1158);
}

void CEqualizerDlg::ShowSettings() {
    const CEqualizerSettings& settings = m_session.Equalizer();
    LevelText()->setText(QStringLiteral("[ %1 ]").arg(settings.level));
    // Balance is centred on 50 and shown as the distance from it: 65 gives RIGHT:15 and 30 gives
    // LEFT:20.
    const int balance = settings.balance;
    if (balance == 50) {
        BalanceText()->setText(QStringLiteral("CENTER"));
    } else if (balance > 50) {
        BalanceText()->setText(QStringLiteral("RIGHT:%1").arg(balance - 50));
    } else {
        BalanceText()->setText(QStringLiteral("LEFT:%1").arg(50 - balance));
    }
    const QString name = m_session.PresetName();
    // Only a changed name asks for a repaint. It is stored before update, because the later
    // paintEvent draws from m_presetName.
    if (name != m_presetName) {
        m_presetName = name;
        update(NameArea);
    }
}

void CEqualizerDlg::paintEvent(QPaintEvent* event) {
    CCompanionWindow::paintEvent(event);
    QPainter painter(this);
    CTextFont font(QStringLiteral("Arial"));
    font.SetBold(true);
    font.SetEscapement(0);
    font.SetHeight(32);
    font.SetTextColor(Silver);
    font.Attach(&painter);
    // Centred in its box: from the top, the 32-pixel line of the fonts Linux has reached past
    // the box's bottom.
    painter.drawText(NameText, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
                     m_presetName);
    font.Detach();
}
