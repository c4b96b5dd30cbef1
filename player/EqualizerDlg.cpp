/*
 * Shows and changes the output level, balance and equalizer preset, with m_settings as the one
 * record of all three. The constructor builds the read-outs and buttons, then loads the saved
 * values through SetLevel, SetBalance and ApplyPreset, the same methods the buttons end up in.
 * Each of them stores the value, sends it if there is an engine and refreshes what the window
 * shows. Changes reach the disk only through SaveSettings.
 */
#include "player/EqualizerDlg.h"

#include "player/EngineCommands.h"
#include "player/EqualizerPresets.h"
#include "player/PlayerFiles.h"
#include "player/PlayerOperations.h"
#include "player/TextFont.h"
#include "widgets/IconButton.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <optional>

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
// eq.dat is three short lines; a file of more is no file of this program's.
constexpr qint64 MaxFileBytes = 1 << 20;
// Where the preset's name is drawn, and the area repainted when it changes.
const QRect NameText(123, 62, 200, 27);
// Starts 2 pixels above the text's rectangle and ends at the same bottom edge: 60 + 29 = 62 + 27 =
// 89.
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

// The id ties a button to its action in PlaceButtons; the hover icon comes before the normal one,
// the order in which AddButton is given them.
struct ButtonPlace {
    int id;
    QPoint place;
    int hoverIcon;
    int normalIcon;
};

// The six buttons of the window's own (the close button comes with every companion window).
const ButtonPlace Buttons[] = {
    {1154, {63, 64}, 254, 255},  {1153, {84, 64}, 256, 253},   {1156, {63, 131}, 254, 255},
    {1155, {84, 131}, 256, 253}, {1120, {291, 131}, 254, 255}, {1119, {312, 131}, 256, 253},
};

} // namespace

CEqualizerDlg::CEqualizerDlg(CPlayerOperations& player, CEngineCommands* engine,
                             const CPlayerFiles& files, QWidget* owner)
    : CCompanionWindow({251, QSize(341, 161), 1082, QPoint(327, 3)}, owner,
                       [&player] { player.HideEqualizer(); }),
      m_engine(engine), m_readPath(files.ReadPath(QStringLiteral("eq.dat"))),
      m_writePath(files.WritePath(QStringLiteral("eq.dat"))), m_controls(this) {
    // The labels must exist before LevelText and BalanceText look them up, here and in
    // LoadSettings.
    m_controls.Build(EqualizerTemplate());
    for (QLabel* text : {LevelText(), BalanceText()}) {
        QPalette palette = text->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Silver);
        text->setPalette(palette);
        // Without this a label does not fill its background with the white set above.
        text->setAutoFillBackground(true);
    }
    PlaceButtons();
    if (m_engine) {
        m_engine->RequestOutputVolume();
        m_engine->RequestEqualizer();
    }
    // Comes last, as it writes to the labels; its commands follow the two requests above.
    LoadSettings();
}

void CEqualizerDlg::PlaceButtons() {
    for (const ButtonPlace& b : Buttons) {
        CIconButton* button =
            AddButton(b.id, QRect(b.place, QSize(20, 20)), b.hoverIcon, b.normalIcon);
        button->show();
    }
    const auto onClicked = [this](int id, void (CEqualizerDlg::*action)()) {
        // A button is found by its object name, the id in decimal, so the loop above must have
        // made each id used below.
        auto* button = findChild<CIconButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
        connect(button, &CIconButton::clicked, this, [this, action] { (this->*action)(); });
    };
    onClicked(1153, &CEqualizerDlg::LevelUp);
    onClicked(1154, &CEqualizerDlg::LevelDown);
    onClicked(1155, &CEqualizerDlg::BalanceRight);
    onClicked(1156, &CEqualizerDlg::BalanceLeft);
    onClicked(1119, &CEqualizerDlg::NextPreset);
    onClicked(1120, &CEqualizerDlg::PreviousPreset);
}

QLabel* CEqualizerDlg::LevelText() const {
    return m_controls.Control<QLabel>(1157);
}

QLabel* CEqualizerDlg::BalanceText() const {
    return m_controls.Control<QLabel>(1158);
}

void CEqualizerDlg::LoadSettings() {
    CEqualizerSettings read;
    // A missing or unreadable file gives the defaults, and so does one that is no regular file
    // (a FIFO is never waited on) or is far larger than three lines: not this program's file.
    if (const std::optional<QByteArray> bytes =
            ReadRegularFile(QFile::encodeName(m_readPath), MaxFileBytes)) {
        read = ParseEqualizerSettings(bytes->toStdString());
    }
    m_settings = read;
    SetLevel(read.level);
    SetBalance(read.balance);
    ApplyPreset(read.eqset);
}

CFileWriteResult CEqualizerDlg::SaveSettings() {
    return WriteFileReplacing(QFile::encodeName(m_writePath),
                              QByteArray::fromStdString(FormatEqualizerSettings(m_settings)));
}

void CEqualizerDlg::SetLevel(int level) {
    m_settings.level = level;
    if (m_engine) {
        // SetLevel and SetBalance each fill one argument with their own value and the other two
        // with 255, so neither passes on the other's setting.
        m_engine->SetOutputVolume(255, static_cast<uint8_t>(level), 255);
    }
    LevelText()->setText(QStringLiteral("[ %1 ]").arg(level));
}

void CEqualizerDlg::SetBalance(int balance) {
    m_settings.balance = balance;
    if (m_engine) {
        m_engine->SetOutputVolume(static_cast<uint8_t>(balance), 255, 255);
    }
    // 50 is the middle: 63 shows RIGHT:13 and 20 shows LEFT:30.
    if (balance == 50) {
        BalanceText()->setText(QStringLiteral("CENTER"));
    } else if (balance > 50) {
        BalanceText()->setText(QStringLiteral("RIGHT:%1").arg(balance - 50));
    } else {
        BalanceText()->setText(QStringLiteral("LEFT:%1").arg(50 - balance));
    }
}

void CEqualizerDlg::NextPreset() {
    // Wraps round: with thirteen presets, 12 is followed by 0.
    ApplyPreset(m_settings.eqset + 1 == EqualizerPresetCount ? 0 : m_settings.eqset + 1);
}

void CEqualizerDlg::PreviousPreset() {
    ApplyPreset(m_settings.eqset == 0 ? EqualizerPresetCount - 1 : m_settings.eqset - 1);
}

// The number must be from 0 to EqualizerPresetCount - 1, as it indexes the table directly.
void CEqualizerDlg::ApplyPreset(int number) {
    const CEqualizerPreset& preset = EqualizerPresets[size_t(number)];
    m_bands = preset.bands;
    m_settings.eqset = number;
    m_presetName = QString::fromLatin1(preset.name);
    // Only queues a repaint; paintEvent later draws the name stored just above.
    update(NameArea);
    SendBands();
}

void CEqualizerDlg::SendBands() {
    // The equalizer is always on; both channels get the same curve.
    int8_t bytes[64];
    // Band 5, for example, goes to bytes 5 and 37.
    for (size_t i = 0; i < 32; ++i) {
        bytes[i] = m_bands[i];
        bytes[32 + i] = m_bands[i];
    }
    if (m_engine) {
        m_engine->SetEqualizer(bytes);
    }
}

void CEqualizerDlg::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the name lands on top of what it draws.
    CCompanionWindow::paintEvent(event);
    QPainter painter(this);
    CTextFont font(QStringLiteral("Arial"));
    font.SetBold(true);
    font.SetEscapement(0);
    font.SetHeight(32);
    font.SetTextColor(Silver);
    font.Attach(&painter);
    painter.drawText(NameText, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_presetName);
    font.Detach();
}
