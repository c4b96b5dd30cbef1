/*
 * Runs the screen on which lyric lines, and in word mode the units inside a line, are given start
 * times while a song plays. The line model belongs to the document; m_state, m_currentRow,
 * m_nextStart and m_playFrom are the state that the handlers share. PrepareTiming opens the song
 * and leaves it Paused, OnPlay or ReplayLine sets it Playing, OnTimer then follows the position
 * and moves the highlight, and OnStamp writes starts. Moves made by list, slider, strip or keys go
 * through SyncToCurrentLine or SeekTo, which bring player, slider and row together. DoDataExchange
 * has to run before ConnectMessages and OnInitialUpdate, since both use the controls it binds.
 */
#include "editor/EditorView.h"

#include "editor/MyEditorApp.h"
#include "editor/MyEditorDoc.h"
#include "editor/ReactionDialog.h"
#include "editor/ShiftDialog.h"
#include "lyrics/CodePage.h"
#include "platform/SettingsStore.h"
#include "playback/PreviewPlayer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace {

// These ids join the template in Dialog131 to the Bind, OnClicked, Control and NameControl calls.
// Labels and frames that nothing looks up carry -1 there instead.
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
    IdWaveform = 1070,
    IdSpeed = 1071,
    IdOffset = 1072,
    IdCalibrate = 1073,
    IdSyllables = 1074,
};

// The speeds offered, in percent, in the order of the speed box and of the actions.
constexpr std::array<int, 3> kSpeeds = {50, 75, 100};

// The id serves DoDataExchange for binding; icon and align are handed to the button in
// OnInitialUpdate.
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

// Gives only kind, text, place and style of the controls. Behaviour is attached in
// ConnectMessages, and icons, names and tips in OnInitialUpdate.
CWindowTemplate Dialog131() {
    using namespace ControlStyle;
    // Spares the textured buttons from repeating their kind and style; the calibrate button is
    // written out in full because it has neither a StaticEdge style nor a member bound to it.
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
            {IdList, ControlKind::ListView, QString(), QRect(6, 8, 270, 120),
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
            // Below the list: the waveform strip and its row of settings.
            {IdWaveform, ControlKind::Static, QString(), QRect(6, 131, 270, 58), None},
            {-1, ControlKind::Label, QStringLiteral("재생 속도 :"), QRect(6, 194, 36, 8), None},
            {IdSpeed, ControlKind::ComboBox, QString(), QRect(43, 191, 40, 13), None},
            {-1, ControlKind::Label, QStringLiteral("반응 보정 :"), QRect(92, 194, 36, 8), None},
            {IdOffset, ControlKind::Static, QString(), QRect(129, 191, 44, 13), None},
            {IdCalibrate, ControlKind::Button, QStringLiteral("박자 맞추기..."),
             QRect(177, 191, 50, 13), None},
            {IdSyllables, ControlKind::CheckBox, QStringLiteral("음절마다"),
             QRect(231, 191, 45, 13), None},
        }};
}

// One row for each action of the screen. CreateActions fills m_actions from these rows and then
// uses the entries without testing them, so an action without a row would leave a hole there.
struct ActionLook {
    // The index into m_actions. The order of the enum, not of this table, therefore decides the
    // order in the context menu.
    CEditorView::Action action;
    const char* text;
    const char* tip; // what it does and its keys
    // Several key combinations may trigger the same action, such as Ctrl+Shift+Z and Ctrl+Y for
    // redo; the menu shows the first.
    std::initializer_list<QKeyCombination> keys;
};

// The screen's actions beyond its buttons. [ and ] with Shift arrive as { and }.
const std::array<ActionLook, CEditorView::ActionCount> kActions = {{
    {CEditorView::Undo,
     "실행 취소",
     "가사 줄의 마지막 변경을 되돌립니다 (Ctrl+Z)",
     {Qt::CTRL | Qt::Key_Z}},
    {CEditorView::Redo,
     "다시 실행",
     "되돌린 변경을 다시 합니다 (Ctrl+Shift+Z, Ctrl+Y)",
     {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}},
    {CEditorView::NudgeEarlier,
     "0.1초 앞으로",
     "선택한 줄의 시작시간을 0.1초 앞당깁니다 (Alt+←, [)",
     {Qt::ALT | Qt::Key_Left, QKeyCombination(Qt::Key_BracketLeft)}},
    {CEditorView::NudgeLater,
     "0.1초 뒤로",
     "선택한 줄의 시작시간을 0.1초 늦춥니다 (Alt+→, ])",
     {Qt::ALT | Qt::Key_Right, QKeyCombination(Qt::Key_BracketRight)}},
    {CEditorView::NudgeEarlierMore,
     "1초 앞으로",
     "선택한 줄의 시작시간을 1초 앞당깁니다 (Alt+Shift+←, Shift+[)",
     {Qt::ALT | Qt::SHIFT | Qt::Key_Left, QKeyCombination(Qt::Key_BraceLeft),
      Qt::SHIFT | Qt::Key_BraceLeft}},
    {CEditorView::NudgeLaterMore,
     "1초 뒤로",
     "선택한 줄의 시작시간을 1초 늦춥니다 (Alt+Shift+→, Shift+])",
     {Qt::ALT | Qt::SHIFT | Qt::Key_Right, QKeyCombination(Qt::Key_BraceRight),
      Qt::SHIFT | Qt::Key_BraceRight}},
    {CEditorView::Shift,
     "시간 옮기기...",
     "모든 줄, 또는 선택한 줄부터 끝까지의 시작시간을 밀리초 단위로 옮깁니다 (Ctrl+T)",
     {Qt::CTRL | Qt::Key_T}},
    {CEditorView::Replay,
     "이 줄 다시 듣기",
     "선택한 줄을 시작 조금 전부터 재생합니다 (더블클릭, Enter, Ctrl+Enter)",
     {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}},
    {CEditorView::PlayPause,
     "재생/멈춤",
     "재생하거나 멈춥니다 (Space, Ctrl+Space)",
     {Qt::CTRL | Qt::Key_Space}},
    {CEditorView::WordMode,
     "단어 타이밍",
     "선택한 줄을 단어(음절)마다 입력합니다: 입력 단추가 다음 단어의 시작시간을 넣습니다 (Ctrl+W)",
     {Qt::CTRL | Qt::Key_W}},
    {CEditorView::Syllables,
     "음절/단어로 나누기",
     "단어 타이밍에서 선택한 줄을 한글 음절마다, 또는 다시 단어마다 나눕니다 (Ctrl+Shift+W)",
     {Qt::CTRL | Qt::SHIFT | Qt::Key_W}},
    {CEditorView::TakeBackUnit,
     "마지막 단어 입력 취소",
     "단어 타이밍에서 이 줄의 마지막으로 넣은 단어 시작시간을 지웁니다 (Backspace)",
     {QKeyCombination(Qt::Key_Backspace)}},
    {CEditorView::PreviousUnit,
     "앞 단어 선택",
     "단어 타이밍에서 앞 단어를 선택합니다 (←)",
     {QKeyCombination(Qt::Key_Left)}},
    {CEditorView::NextUnit,
     "다음 단어 선택",
     "단어 타이밍에서 다음 단어를 선택합니다 (→)",
     {QKeyCombination(Qt::Key_Right)}},
    {CEditorView::SpeedHalf,
     "0.5배 속도",
     "음높이는 그대로 두고 절반 속도로 재생합니다 (Ctrl+1)",
     {Qt::CTRL | Qt::Key_1}},
    {CEditorView::SpeedThreeQuarters,
     "0.75배 속도",
     "음높이는 그대로 두고 0.75배 속도로 재생합니다 (Ctrl+2)",
     {Qt::CTRL | Qt::Key_2}},
    {CEditorView::SpeedFull,
     "보통 속도",
     "원래 속도로 재생합니다 (Ctrl+3)",
     {Qt::CTRL | Qt::Key_3}},
}};

// The keys in one line, for the list's header and for screen readers.
const char* const kKeyHelp =
    "Space 재생/멈춤 (재생 중 입력 단추에서는 입력) · Enter, 더블클릭 이 줄 다시 듣기 (재생 중 "
    "입력 단추에서는 입력) · ↑↓ 줄 이동 · Alt+←→ 또는 [ ] 0.1초 옮기기 (Shift와 함께 1초) · "
    "Ctrl+T 시간 옮기기 · Ctrl+Z 되돌리기 · Ctrl+Shift+Z, Ctrl+Y 다시 실행 · Ctrl+1, 2, 3 "
    "0.5배, 0.75배, 보통 속도 · Ctrl+W 단어 타이밍 (←→ 단어 선택, Alt+←→ 또는 [ ] 선택한 단어 "
    "옮기기, Backspace 마지막 단어 취소, Ctrl+Shift+W 음절/단어로 나누기)";

// The values of [Settings] Units, the unit of a line before its first stamp.
const QString kUnitsWord = QStringLiteral("word");
// OnInitialUpdate compares the stored value with this word alone; kUnitsWord is used when saving.
const QString kUnitsSyllable = QStringLiteral("syllable");

// A press that does nothing says why beside the button, without a dialog to dismiss.
void ShowWhy(QWidget* button, const QString& reason) {
    // The point (0, height) is the lower left corner of the control, so the text appears under it
    // and does not cover it.
    QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), reason, button);
}

// Writes a value of [Settings] at once; a file that cannot be written is reported beside the
// control that changed it (the value holds for this session all the same).
void SaveSetting(QWidget* control, const QString& name, const QVariant& value) {
    // A store opened just for this one value: the write and its check are finished before the
    // caller goes on.
    CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
    settings.SetValue(QStringLiteral("Settings"), name, value);
    if (!settings.Sync()) {
        ShowWhy(control,
                QStringLiteral("설정 파일에 쓰지 못했습니다: %1").arg(settings.FilePath()));
    }
}

} // namespace

// The list and both mark lanes work on the document's one line model. Handlers change lines
// through m_document.Lines() and may read them through m_list.Rows().
CEditorView::CEditorView(CMyEditorDoc& document)
    : CFormView(Dialog131()), m_document(document), m_list(document.Lines()),
      m_lineMarks(document.Lines()), m_unitMarks(document.Lines()) {
    connect(&m_preview.timer, &QTimer::timeout, this, &CEditorView::OnTimer);
    // Another song: the old one stops playing here, and its waveform goes.
    connect(&m_document, &CMyEditorDoc::SongOpened, this, [this] {
        StopPreview();
        m_envelope.Forget();
        ShowEnvelope();
    });
    // The envelope asked for in PrepareTiming may still be pending when that method shows it;
    // Ready brings the finished one to the strip.
    connect(&m_envelope, &CSongEnvelope::Ready, this, &CEditorView::ShowEnvelope);
    // About 30 steps a second (1000 / 33), so that the strip glides between two polls of the
    // preview timer. OnTimer starts this timer, and the handler below stops it on the first tick
    // that finds no playing song or a hidden strip.
    m_stripTimer.setInterval(33);
    connect(&m_stripTimer, &QTimer::timeout, this, [this] {
        if (m_state != Playing || !m_preview.Player() || !m_strip.isVisible()) {
            m_stripTimer.stop();
            return;
        }
        // Asks the player itself, because m_preview.position is only as fresh as the last poll.
        m_strip.SetPosition(m_preview.Player()->GetPosition());
    });
}

// Creates the offset box and ties the member controls to their ids in the template.
void CEditorView::DoDataExchange() {
    m_controls.Bind(IdList, &m_list);
    m_controls.Bind(IdLineEditor, &m_lineEditor);
    m_controls.Bind(IdTimeDisplay, &m_timeDisplay);
    m_controls.Bind(IdLengthDisplay, &m_lengthDisplay);
    m_controls.Bind(IdWaveform, &m_strip);
    m_offsetBox = new QSpinBox;
    m_controls.Bind(IdOffset, m_offsetBox);
    // Other methods count on this order by number: m_buttons[0] is the stamp button, [1] the
    // delete button and [4] the one that saves changes.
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
    m_controls.OnClicked(IdCalibrate, this, &CEditorView::CalibrateReaction);
    // The slider counts in tenths of a second, like m_nextStart and the two digit displays. The
    // player and m_playFrom count in milliseconds, hence the factors of 100 throughout.
    m_slider = Control<QSlider>(IdSlider);
    m_preview.SetSlider(m_slider, this, [this] { OnSliderOther(); });
    connect(&m_list, &CTimingList::SelectionChanged, this, &CEditorView::OnSelectionChanged);
    connect(&m_list, &CTimingList::TakesFocus, this, &CEditorView::OnListTakesFocus);
    connect(&m_list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ReplayLine(index.row()); });
    // All three filters end in eventFilter: the list for losing the focus, the line editor for
    // gaining it, and the stamp button for its keys.
    m_list.installEventFilter(this);
    m_lineEditor.installEventFilter(this);
    m_buttons[0].installEventFilter(this);
    m_strip.AddLane(&m_lineMarks);
    // The current line's units, a lane of their own (empty outside word mode).
    m_strip.AddLane(&m_unitMarks);
    // A click on a mark in the strip selects the unit; ShowUnits then passes the selection to the
    // lane and the marks alike.
    connect(&m_unitMarks, &CUnitMarks::UnitChosen, this, [this](int unit) {
        m_selectedUnit = unit;
        ShowUnits();
    });
    connect(&m_lineMarks, &CLineMarks::RowChosen, this, &CEditorView::GoToLine);
    // The strip reports milliseconds and SeekTo takes tenths, rounded to the nearest: 1249 ms
    // gives 1299 / 100 = 12, and 1250 ms gives 13.
    connect(&m_strip, &CWaveformStrip::SeekRequested, this,
            [this](qint64 ms) { SeekTo((ms + 50) / 100); });
    m_speedBox = Control<QComboBox>(IdSpeed);
    for (const int speed : kSpeeds) {
        // The percent becomes a factor: 50 is shown as 0.5, 75 as 0.75 and 100 as 1.
        m_speedBox->addItem(QStringLiteral("%1배").arg(speed / 100.0));
    }
    // The last entry is 100 percent, the normal speed.
    m_speedBox->setCurrentIndex(int(kSpeeds.size()) - 1);
    // The signal activated comes from a choice by the user and not from setCurrentIndex, so
    // SetSpeed can move the box without being called again.
    connect(m_speedBox, &QComboBox::activated, this,
            [this](int index) { SetSpeed(kSpeeds[size_t(index)]); });
    m_offsetBox->setRange(CReactionMeter::kMinOffset, CReactionMeter::kMaxOffset);
    m_offsetBox->setSingleStep(10);
    m_offsetBox->setSuffix(QStringLiteral(" ms"));
    // Connected after the range is set, so that a value pushed into the range does not count as a
    // change by the user and end up in the settings.
    connect(m_offsetBox, &QSpinBox::valueChanged, this, &CEditorView::SetReactionOffset);
    m_syllablesBox = Control<QCheckBox>(IdSyllables);
    // A click leaves the focus where the user times, so Space goes on playing and stamping; Tab
    // still reaches the box.
    m_syllablesBox->setFocusPolicy(Qt::TabFocus);
    // The signal toggled also fires when code changes the box, which is why the other methods
    // block its signals around setChecked.
    connect(m_syllablesBox, &QCheckBox::toggled, this, &CEditorView::SetSyllableUnits);
    CreateActions();
}

// Makes the actions from kActions, connects them, and hangs them both on the screen, for their
// keys, and on the list, for its menu.
void CEditorView::CreateActions() {
    for (const ActionLook& look : kActions) {
        auto* action = new QAction(QString::fromUtf8(look.text), this);
        action->setToolTip(QString::fromUtf8(look.tip));
        action->setShortcuts(QList<QKeySequence>(look.keys.begin(), look.keys.end()));
        // Only while the focus is on this screen; an edit box keeps its own undo and typing.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_actions[look.action] = action;
    }
    connect(m_actions[Undo], &QAction::triggered, this, [this] { OnUndo(false); });
    connect(m_actions[Redo], &QAction::triggered, this, [this] { OnUndo(true); });
    // The argument of OnNudge is in tenths of a second: 1 is 0.1 s and 10 is a whole second,
    // negative towards the start of the song.
    connect(m_actions[NudgeEarlier], &QAction::triggered, this, [this] { OnNudge(-1); });
    connect(m_actions[NudgeLater], &QAction::triggered, this, [this] { OnNudge(1); });
    connect(m_actions[NudgeEarlierMore], &QAction::triggered, this, [this] { OnNudge(-10); });
    connect(m_actions[NudgeLaterMore], &QAction::triggered, this, [this] { OnNudge(10); });
    connect(m_actions[Shift], &QAction::triggered, this, &CEditorView::ShiftTimes);
    connect(m_actions[Replay], &QAction::triggered, this, [this] { ReplayLine(m_currentRow); });
    connect(m_actions[PlayPause], &QAction::triggered, this, &CEditorView::OnPlayPause);
    m_actions[WordMode]->setCheckable(true);
    connect(m_actions[WordMode], &QAction::toggled, this, &CEditorView::SetWordMode);
    connect(m_actions[Syllables], &QAction::triggered, this, &CEditorView::OnSyllables);
    connect(m_actions[TakeBackUnit], &QAction::triggered, this, &CEditorView::OnTakeBackUnit);
    connect(m_actions[PreviousUnit], &QAction::triggered, this, [this] { SelectUnit(-1); });
    connect(m_actions[NextUnit], &QAction::triggered, this, [this] { SelectUnit(1); });
    // The word mode's own keys only in word mode: outside it the arrows and Backspace keep their
    // usual work.
    for (const Action action : {Syllables, TakeBackUnit, PreviousUnit, NextUnit}) {
        m_actions[action]->setEnabled(false);
    }
    // Starts can also change without passing through the unit handlers, as an undo does, and the
    // lane would then show old times. ShowUnits only reads the model, so this cannot set off
    // another change.
    connect(&m_document.Lines(), &QAbstractItemModel::dataChanged, this, [this] {
        if (m_wordMode) {
            ShowUnits();
        }
    });
    // Relies on the speed actions following one another in the enum in the order of kSpeeds:
    // SpeedHalf + 1 has to be the action for 75 percent.
    for (size_t i = 0; i < kSpeeds.size(); ++i) {
        connect(m_actions[SpeedHalf + int(i)], &QAction::triggered, this,
                [this, i] { SetSpeed(kSpeeds[i]); });
    }
    const QList<QAction*> actions(m_actions.begin(), m_actions.end());
    // A shortcut limited to a widget and its children works only if the action belongs to that
    // widget, so the screen itself needs the actions and not just the list.
    addActions(actions);
    // The same actions, with their keys shown, on the list's context menu.
    m_list.addActions(actions);
    m_list.setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Puts the state back to "no song", dresses the controls, and reads the saved settings last, when
// the boxes that show them are ready.
void CEditorView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    m_listFocus = false;
    m_advance = false;
    m_preview.drag = false;
    m_preview.ResetTimes();
    // OnPlay refuses this state; PrepareTiming has to make it Paused first.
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

    // The text colour is set on a copy of the editor's own palette, so that its other colours stay
    // as they were.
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
    NameControl(IdSpeed, QStringLiteral("재생 속도"), true);
    NameControl(IdOffset, QStringLiteral("반응 보정"), true);
    m_offsetBox->setToolTip(QStringLiteral(
        "누른 때에서 이만큼 뺀 시간을 시작시간으로 씁니다 (밀리초, 줄과 글자 모두)"));
    Control(IdCalibrate)
        ->setToolTip(QStringLiteral("딸깍 소리 여덟 번에 맞춰 눌러 반응 지연을 잽니다"));
    m_speedBox->setToolTip(QStringLiteral("음높이는 그대로 두고 느리게 재생합니다 (Ctrl+1, 2, 3)"));
    const QString syllables = QStringLiteral(
        "단어 타이밍에서 아직 단어 시작시간이 없는 줄을 한글 음절마다 나눕니다 (다른 글자는 "
        "단어마다). 이미 입력한 줄은 그대로이고, Ctrl+Shift+W는 어느 줄이든 바꿉니다");
    NameControl(IdSyllables, QStringLiteral("음절마다 나누기"));
    m_syllablesBox->setAccessibleDescription(syllables);
    m_syllablesBox->setToolTip(syllables);
    for (CDigitDisplay* display : {&m_timeDisplay, &m_lengthDisplay}) {
        display->setAccessibleDescription(QStringLiteral("0.1초 단위"));
    }
    const QString keys = QString::fromUtf8(kKeyHelp);
    m_list.header()->setToolTip(keys);
    m_list.setAccessibleDescription(keys);
    m_buttons[0].setToolTip(
        QStringLiteral("재생 중에 누르면 다음 줄의 시작시간을 넣습니다 (Space, Enter)"));

    const CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
    bool valid = false;
    // A value that is unset or not a number leaves valid false.
    const int leadIn =
        settings.Value(QStringLiteral("Settings"), QStringLiteral("ReplayLeadIn")).toInt(&valid);
    if (valid && leadIn >= 0) {
        // An unusable or negative value keeps the lead-in the member already had; a large one is
        // cut to a minute, so 90000 becomes 60000.
        m_leadIn = std::min(leadIn, 60000);
    }
    const int offset =
        settings.Value(QStringLiteral("Settings"), QStringLiteral("ReactionOffset")).toInt(&valid);
    // Unlike the lead-in, an unusable offset falls back to 0, and one out of range moves to the
    // nearest limit, so the box below can show it exactly.
    m_preview.reactionOffset =
        valid ? std::clamp(offset, CReactionMeter::kMinOffset, CReactionMeter::kMaxOffset) : 0;
    {
        // The value has just been read from the settings, so showing it must not look like a
        // change made in the box.
        const QSignalBlocker quiet(m_offsetBox);
        m_offsetBox->setValue(int(m_preview.reactionOffset));
    }
    // Anything but "syllable" (unset, misspelt) is by word, as lines always were.
    const bool syllable = settings.Value(QStringLiteral("Settings"), QStringLiteral("Units"))
                              .toString()
                              .trimmed()
                              .compare(kUnitsSyllable, Qt::CaseInsensitive) == 0;
    // The model gets the mode before the box does. From here on the model is where the choice is
    // kept, and SyllableUnits reads it from there.
    m_document.Lines().SetNewRowUnitMode(syllable ? lyrics::UnitMode::Syllable
                                                  : lyrics::UnitMode::Word);
    const QSignalBlocker quiet(m_syllablesBox);
    m_syllablesBox->setChecked(syllable);
}

int CEditorView::LineCount() const {
    return m_list.Rows().Count();
}

// Takes milliseconds and does not test for a player, so callers have to do that first.
void CEditorView::SeekAndPlay(qint64 ms) {
    m_preview.Player()->SeekAndPlay(long(ms));
}

// Gives tenths of a second. With rows 1 and 2 timed at 5.0 s and 9.2 s and row 3 untimed, row 1
// gives 92 and row 2 gives the song's length, which keeps OnTimer from moving on into untimed
// rows. For the last row the model is asked about a row past the end.
qint64 CEditorView::NextStartAfter(int row) const {
    const CTimingListModel& rows = m_list.Rows();
    return rows.IsTimed(row + 1) ? rows.StartValue(row + 1).Tenths() : m_preview.lengthTenths;
}

// For row 10 this asks for row 17, so the list scrolls before the current line reaches its lower
// edge. Near the end of the lyrics the row asked for lies past the last one.
void CEditorView::ScrollAhead(int row) {
    m_list.EnsureVisible(row + kRowsAhead);
}

// Opens the document's song and sets the screen to its first line, paused. OnTimer calls it again
// at the end of a song; without a song path it changes nothing.
void CEditorView::PrepareTiming() {
    if (m_document.Mp3Path().isEmpty()) {
        return;
    }
    // Nothing plays after this, so the old player's polling ends with it.
    m_preview.timer.stop();
    m_preview.Open(m_document.Mp3Path());
    if (m_preview.Player()) {
        // The speed belongs to the screen and outlives a player, so it is handed over after each
        // opening.
        m_preview.Player()->SetSpeed(m_speed);
    }
    m_envelope.Request(m_document.Mp3Path());
    m_strip.SetLength(m_preview.length);
    m_strip.SetPosition(0);
    ShowEnvelope();
    // Row 0 becomes the current row below, so the next start is that of row 1 if it has one, and
    // otherwise the end of the song.
    m_nextStart = m_preview.lengthTenths;
    m_playFrom = 0;
    m_lengthDisplay.SetValue(int(m_preview.lengthTenths), true);
    m_timeDisplay.SetValue(0, true);
    m_lineEditor.SetText(QString());
    // Set before the row is selected: at the end of a song the state is still Playing here, and
    // the selection handler would show the row as playing. The state is Paused even if no player
    // came out of Open, so OnPlay tests both.
    m_state = Paused;

    if (m_list.Rows().IsTimed(1)) {
        m_nextStart = m_list.Rows().StartValue(1).Tenths();
    }
    // A fresh selection, so that row 0's text comes back to the line editor even when row 0 was
    // already selected.
    m_list.ClearSelection();
    m_list.SelectRow(0, true);
    m_list.EnsureVisible(0);

    // From now on the line editor may take the focus; until then OnLineEditorFocus sends it back
    // to the stamp button.
    m_loaded = true;
    m_buttons[4].setEnabled(true);
    ShowPlayingRow();
    // Shown from another screen or the navigation column: the keys of this screen work at once.
    if (isVisible() && !isAncestorOf(QApplication::focusWidget())) {
        m_buttons[0].setFocus(Qt::OtherFocusReason);
    }
}

// If Stop reports false, state and displays stay as they are. Otherwise NoPlayer holds playing
// back until PrepareTiming has run again.
void CEditorView::StopPreview() {
    if (!m_preview.Stop()) {
        return;
    }
    m_state = NoPlayer;
    m_timeDisplay.SetValue(0, true);
    ShowPlayingRow();
}

// Takes over the row chosen in the list. A cleared selection is ignored, so m_currentRow keeps its
// row while PrepareTiming clears and selects anew.
void CEditorView::OnSelectionChanged() {
    const int row = m_list.SelectedRow();
    if (row < 0) {
        return;
    }
    if (row != m_currentRow) {
        // A unit number has a meaning only inside its own line.
        m_selectedUnit = -1;
    }
    m_currentRow = row;
    m_lineEditor.SetText(m_list.Rows().Text(row));
    ScrollAhead(row);
    ShowPlayingRow();
    if (m_wordMode) {
        ShowUnits();
    }
}

// Works from Paused alone, so OnSaveChanges and OnPlayPause can call it without testing the state.
void CEditorView::OnPlay() {
    if (!m_preview.Player() || m_state != Paused) {
        return;
    }
    m_preview.timer.start();
    m_state = Playing;
    // The song goes on from the start of the current line, not from the point where it was paused.
    m_playFrom = m_list.Rows().StartValue(m_currentRow).Ms();
    SeekAndPlay(m_playFrom);
    ShowPlayingRow();
}

// Does nothing unless the song plays, so the calibration and the line editor's focus may call it
// in any state.
void CEditorView::OnPause() {
    if (!m_preview.Player() || m_state != Playing) {
        return;
    }
    m_preview.Player()->Pause();
    m_preview.timer.stop();
    m_state = Paused;
    ShowPlayingRow();
}

// One tick of the preview timer: takes the position, shows it, and moves the highlight when the
// next line's start has passed.
void CEditorView::OnTimer() {
    if (m_preview.Poll()) {
        // The end of the song: ready again at the first line.
        PrepareTiming();
        // Stopped here too, because PrepareTiming returns before its own stop when the document
        // has no song path.
        m_preview.timer.stop();
        // The rest of this tick uses the position, and the strip would otherwise jump back to the
        // end of the song.
        m_preview.position = 0;
    }
    m_preview.TakeTime();
    const qint64 now = m_preview.currentTime;
    // While the user drags the handle, writing the value would pull it out of the hand.
    if (!m_preview.drag) {
        m_slider->setValue(int(now));
    }
    m_strip.SetPosition(m_preview.position);
    // The strip's timer stops itself when the strip is hidden; starting it from this tick sets it
    // going again once it may run.
    if (m_state == Playing && !m_stripTimer.isActive()) {
        m_stripTimer.start();
    }
    // With row 3 current and m_nextStart at 92, nothing moves at 92; at 93 row 4 becomes current
    // and SyncToCurrentLine fetches the start of row 5. If that has not passed yet, the next ticks
    // stay on row 4.
    if (now > m_nextStart && m_currentRow + 1 < LineCount()) {
        // Following a timed part: one row further per tick until the highlight catches up.
        m_advance = true;
        // m_advance is set around this move so that SyncToCurrentLine takes it as made by the song
        // and does not seek back to the start of the row.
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
    ShowPlayingRow();
}

// Writes the start of the row after the current one and makes that row current: with row 4
// current, a press times row 5. Starting from row 0, the first press therefore times row 1.
void CEditorView::OnStamp() {
    if (m_state != Playing) {
        ShowWhy(&m_buttons[0], QStringLiteral("노래가 재생되는 동안에만 입력할 수 있습니다."));
        return;
    }
    if (m_wordMode) {
        OnStampUnit();
        return;
    }
    CTimingListModel& rows = m_document.Lines();
    // The position in the undo history before the press; comparing it at the end tells whether the
    // press wrote anything.
    const int steps = rows.History().index();
    // Fetches the time at the moment of the press, as the last poll may be some way back.
    m_preview.TakeTimeNow();
    // Nothing is written on the last row, or when the current row already has exactly this start,
    // as after two presses at the same position.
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
    // A press while playing counts as work even when it wrote nothing; a written start is a step
    // of the history, so undoing it leaves the work as it was.
    if (rows.History().index() == steps) {
        m_document.SetModified(true);
    }
}

// Sets m_playFrom to the start of the row at the end of the timed part and returns that row. A
// negative result means there is none, and m_playFrom stays as it was. Making the row current is
// left to the caller.
int CEditorView::FallBackToTimedPart() {
    const int row = m_list.Rows().TimedPartEndBefore(m_currentRow);
    if (row >= 0) {
        m_playFrom = m_list.Rows().StartValue(row).Ms();
    }
    return row;
}

// Without m_listFocus this only refreshes m_nextStart. With it, the call stands for a choice by
// the user, and player, slider and time display follow the current row; GoToLine and
// OnListTakesFocus set the flag around the call for that reason.
void CEditorView::SyncToCurrentLine() {
    const CTimingListModel& rows = m_list.Rows();
    m_nextStart = NextStartAfter(m_currentRow);
    if (!m_listFocus) {
        return;
    }
    m_playFrom = rows.StartValue(m_currentRow).Ms();
    if (!m_preview.Player()) {
        return;
    }
    const bool timed = rows.IsTimed(m_currentRow);
    if (m_state == Paused) {
        if (!timed) {
            // The row fallen back to is the end of the timed part, so there is no further start to
            // follow before the song ends.
            m_nextStart = m_preview.lengthTenths;
            const int row = FallBackToTimedPart();
            if (row >= 0) {
                m_currentRow = row;
                m_list.SelectRow(row, false);
            }
        }
        // While paused no tick refreshes the display, so it shows where playing would begin.
        m_timeDisplay.SetValue(int(rows.StartValue(m_currentRow).Tenths()), true);
    } else if (!m_advance) {
        // A timed row is played from its start. An untimed one has no place in the song, so
        // playing goes back to the end of the timed part.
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
    // From milliseconds to the slider's tenths: 12340 becomes 123.
    m_slider->setValue(int(m_playFrom / 100));
}

// A click in the list ends here: the song moves to the chosen row and the focus passes to the
// stamp button. m_listFocus has to be set before SyncToCurrentLine, which would otherwise leave
// the player where it is.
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

// Clears the starts from the current row on and replays the line before. With row 5 current, row 4
// becomes current and is played, so the next stamp writes row 5 again.
void CEditorView::OnDelete() {
    if (m_state == Paused) {
        ShowWhy(&m_buttons[1], QStringLiteral("멈춘 동안에는 지울 수 없습니다. 재생하는 동안 "
                                              "누르세요."));
        return;
    }
    if (m_currentRow == 0) {
        ShowWhy(&m_buttons[1], QStringLiteral("첫 줄의 시작시간은 지울 수 없습니다."));
    }
    // Also catches -1, where there is no current row; row 0 has had its message above.
    if (m_currentRow <= 0) {
        return;
    }
    m_document.Lines().ClearStartsFrom(m_currentRow);
    --m_currentRow;
    m_list.SelectRow(m_currentRow, true);
    // The song is moved here because SyncToCurrentLine, called without m_listFocus, only refreshes
    // m_nextStart.
    if (m_preview.Player()) {
        SeekAndPlay(m_list.Rows().StartValue(m_currentRow).Ms());
    }
    SyncToCurrentLine();
}

// Correcting a text pauses the song, so the highlight cannot move on and replace the text being
// edited.
void CEditorView::OnLineEditorFocus() {
    if (m_loaded) {
        OnPause();
    } else {
        // Without a file there is nothing to correct yet.
        m_buttons[0].setFocus(Qt::OtherFocusReason);
    }
}

// The text is stored only for a row that has a start. Playing resumes in either case, from the
// start of the current line, if the song was paused.
void CEditorView::OnSaveChanges() {
    if (m_list.Rows().IsTimed(m_currentRow)) {
        m_document.Lines().SetText(m_currentRow, m_lineEditor.Text());
    }
    OnPlay();
}

void CEditorView::OnSliderOther() {
    // The position of the handle, which can be ahead of the slider's value during a drag.
    SeekTo(m_slider->sliderPosition());
}

// Takes tenths of a second. While the song plays it jumps there; while it is paused only the
// current row changes, and a later OnPlay starts from that row.
void CEditorView::SeekTo(qint64 at) {
    if (!m_preview.Player()) {
        return;
    }
    m_slider->setValue(int(at));
    // A negative row means no line fits this time; the current row and m_nextStart then stay.
    const int row = m_list.Rows().RowAtTime(at);
    if (row >= 0) {
        m_currentRow = row;
        m_list.SelectRow(row, false);
        m_list.EnsureVisible(row);
        // From the chosen row on, so that the highlight does not crawl towards the position.
        m_nextStart = NextStartAfter(row);
    }
    if (m_state == Playing) {
        // Back to milliseconds for the player: 123 becomes 12300.
        SeekAndPlay(at * 100);
    }
}

// The list marks a row only while the song plays, and -1 takes the mark away. The strip's marks
// show the current row in every state.
void CEditorView::ShowPlayingRow() {
    m_list.SetPlayingRow(m_state == Playing ? m_currentRow : -1);
    m_lineMarks.SetCurrentRow(m_currentRow);
    // Paused, playing starts from the current line: the strip shows it there.
    if (m_state != Playing && m_preview.Player() && m_list.Rows().IsTimed(m_currentRow)) {
        m_strip.SetPosition(m_list.Rows().StartValue(m_currentRow).Ms());
    }
}

void CEditorView::ShowEnvelope() {
    // The pending flag goes along so that the strip can tell an envelope still being made from a
    // missing one.
    m_strip.SetEnvelope(m_envelope.Envelope(), m_envelope.Pending());
}

// Reached from the spin box and from the calibration, so the box is set here as well, with its
// signals blocked to keep it from calling back.
void CEditorView::SetReactionOffset(int ms) {
    ms = std::clamp(ms, CReactionMeter::kMinOffset, CReactionMeter::kMaxOffset);
    {
        const QSignalBlocker quiet(m_offsetBox);
        m_offsetBox->setValue(ms);
    }
    // An unchanged offset returns before the settings file is written.
    if (ms == m_preview.reactionOffset) {
        return;
    }
    m_preview.reactionOffset = ms;
    // The times held so far were taken with the old offset.
    m_preview.TakeTime();
    SaveSetting(m_offsetBox, QStringLiteral("ReactionOffset"), ms);
}

bool CEditorView::SyllableUnits() const {
    return m_list.Rows().NewRowUnitMode() == lyrics::UnitMode::Syllable;
}

// Sets the unit for lines that have no stamps yet. The box is brought into step first, since the
// call need not come from it.
void CEditorView::SetSyllableUnits(bool on) {
    {
        const QSignalBlocker quiet(m_syllablesBox);
        m_syllablesBox->setChecked(on);
    }
    CTimingListModel& rows = m_document.Lines();
    const lyrics::UnitMode mode = on ? lyrics::UnitMode::Syllable : lyrics::UnitMode::Word;
    // Without a change of mode neither the lane nor the settings file needs touching.
    if (mode == rows.NewRowUnitMode()) {
        return;
    }
    rows.SetNewRowUnitMode(mode);
    if (m_wordMode) {
        // The lane splits the current line anew if nothing of it is stamped yet.
        ShowUnits();
    }
    SaveSetting(m_syllablesBox, QStringLiteral("Units"), on ? kUnitsSyllable : kUnitsWord);
}

void CEditorView::CalibrateReaction() {
    // The song would sound over the clicks that the user has to follow in the dialog.
    OnPause();
    CReactionDialog dialog(this);
    // The focused widget could be destroyed while the dialog runs; the QPointer is then null and
    // the focus is left alone.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int answer = dialog.exec();
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    // The dialog can be accepted without a measured lag, and the offset then stays as it is.
    if (answer == QDialog::Accepted && dialog.Lag()) {
        SetReactionOffset(*dialog.Lag());
    }
}

// Ignores a speed that is not in kSpeeds, since the box could not show it. The chosen value is
// kept even without a player, and PrepareTiming hands it to the next one.
void CEditorView::SetSpeed(int percent) {
    const auto found = std::find(kSpeeds.begin(), kSpeeds.end(), percent);
    if (found == kSpeeds.end()) {
        return;
    }
    m_speed = percent;
    m_speedBox->setCurrentIndex(int(found - kSpeeds.begin()));
    if (m_preview.Player()) {
        m_preview.Player()->SetSpeed(percent);
    }
}

// Steps the line history back or forward, then sets the current row, its text and m_nextStart
// again, as the step may have changed the rows under them.
void CEditorView::OnUndo(bool redo) {
    QUndoStack& history = m_document.Lines().History();
    if (!(redo ? history.canRedo() : history.canUndo())) {
        return;
    }
    if (redo) {
        history.redo();
    } else {
        history.undo();
    }
    const CTimingListModel& rows = m_list.Rows();
    if (LineCount() == 0) {
        m_currentRow = -1;
        m_lineEditor.SetText(QString());
        ShowPlayingRow();
        return;
    }
    // An undone stamp leaves its row untimed: the current row goes back to the end of the timed
    // part, so that the next stamp writes that row again.
    int row = std::clamp(m_currentRow, 0, LineCount() - 1);
    // If the stamp of row 6 is undone, row 6 has no start and the end of the timed part, say row
    // 5, becomes current; the next press then writes row 6. With no timed row at all it is row 0.
    if (!rows.IsTimed(row)) {
        row = std::max(rows.TimedPartEndBefore(row), 0);
    }
    m_currentRow = row;
    m_list.SelectRow(row, true);
    // Set directly, because the row may already have been selected while the undone step changed
    // its text.
    m_lineEditor.SetText(rows.Text(row));
    m_list.EnsureVisible(row);
    m_nextStart = NextStartAfter(row);
    ShowPlayingRow();
}

// Takes tenths of a second, while the model and NudgeUnit take milliseconds: -10 becomes -1000. In
// word mode the same keys move the selected unit instead of the line.
void CEditorView::OnNudge(qint64 tenths) {
    if (m_wordMode) {
        NudgeUnit(tenths * 100);
        return;
    }
    const CTimingListModel& rows = m_list.Rows();
    if (!rows.IsTimed(m_currentRow)) {
        ShowWhy(&m_list, QStringLiteral("시작시간이 없는 줄은 옮길 수 없습니다."));
        return;
    }
    if (!m_document.Lines().NudgeStart(m_currentRow, tenths * 100)) {
        return;
    }
    m_nextStart = NextStartAfter(m_currentRow);
    // During playing the display belongs to OnTimer, so the line's new start is shown only when
    // paused.
    if (m_state == Paused) {
        m_timeDisplay.SetValue(int(rows.StartValue(m_currentRow).Tenths()), true);
    }
}

// Asks for the distance and the range, then has the model move the starts.
void CEditorView::ShiftTimes() {
    CShiftDialog dialog(this);
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int answer = dialog.exec();
    // The keys of the screen go on working where they were.
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    if (answer != QDialog::Accepted) {
        return;
    }
    // If no row is current, "from the selected line" means from the first one.
    const int first = dialog.FromSelectedLine() ? std::max(m_currentRow, 0) : 0;
    if (m_document.Lines().ShiftStarts(first, dialog.Milliseconds())) {
        m_nextStart = NextStartAfter(m_currentRow);
    }
}

// Plays a line from a little before its start, from the paused state or while the song already
// plays. An untimed row gives way to the end of the timed part; if there is none, nothing happens.
void CEditorView::ReplayLine(int row) {
    const CTimingListModel& rows = m_list.Rows();
    if (!m_preview.Player() || row < 0 || row >= LineCount()) {
        return;
    }
    if (!rows.IsTimed(row)) {
        row = rows.TimedPartEndBefore(row);
        if (row < 0) {
            return;
        }
    }
    m_list.SelectRow(row, true);
    m_currentRow = row;
    m_list.EnsureVisible(row);
    // Set from the replayed row, so the highlight stays on it during the lead-in although its own
    // start has not been reached.
    m_nextStart = NextStartAfter(row);
    m_playFrom = rows.StartValue(row).Ms();
    // With a lead-in of 2000 ms, a line at 12300 ms is played from 10300, and one at 1500 from 0.
    // m_playFrom itself keeps the line's start.
    const qint64 from = std::max<qint64>(0, m_playFrom - m_leadIn);
    if (m_state != Playing) {
        m_preview.timer.start();
        m_state = Playing;
    }
    m_preview.Player()->SeekAndPlay(long(from));
    m_slider->setValue(int(from / 100));
    ShowPlayingRow();
    m_buttons[0].setFocus(Qt::OtherFocusReason);
}

void CEditorView::OnPlayPause() {
    if (m_state == Playing) {
        OnPause();
    } else {
        OnPlay();
        // OnPlay may have refused, for example without a song, and the focus then stays where it
        // is.
        if (m_state == Playing) {
            // Stamping goes on from the keyboard.
            m_buttons[0].setFocus(Qt::OtherFocusReason);
        }
    }
}

void CEditorView::StepLine(int by) {
    if (LineCount() == 0) {
        return;
    }
    // The ends hold: Up on row 0 gives row 0 again, which GoToLine replays if the song is playing.
    // From -1, no current row, either direction leads to row 0.
    GoToLine(std::clamp(m_currentRow + by, 0, LineCount() - 1));
}

void CEditorView::GoToLine(int row) {
    if (row < 0 || row >= LineCount()) {
        return;
    }
    m_list.SelectRow(row, true);
    m_list.EnsureVisible(row);
    m_currentRow = row;
    // Makes SyncToCurrentLine treat the move like a choice in the list, so that the song follows.
    // The flag is cleared right after, or later calls would move the song too.
    m_listFocus = true;
    SyncToCurrentLine();
    m_listFocus = false;
}

void CEditorView::keyPressEvent(QKeyEvent* event) {
    // Keys that no control of the screen took.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Space:
            // A held Space would otherwise switch between playing and pausing on every repeat; the
            // repeats are swallowed.
            if (!event->isAutoRepeat()) {
                OnPlayPause();
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ReplayLine(m_currentRow);
            return;
        case Qt::Key_Up:
            StepLine(-1);
            return;
        case Qt::Key_Down:
            StepLine(1);
            return;
        default:
            break;
        }
    }
    CFormView::keyPressEvent(event);
}

bool CEditorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_buttons[0] && event->type() == QEvent::KeyPress) {
        // Up and Down on "입력", where the user sits while timing, move between the lines.
        auto* key = static_cast<QKeyEvent*>(event);
        // These keys are taken in every state, before the button can use them to move the focus;
        // returning true ends their handling.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            key->modifiers() == Qt::NoModifier) {
            StepLine(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    if (watched == &m_buttons[0] && event->type() == QEvent::KeyPress && m_state == Paused) {
        // Space and Enter on "입력" stamp while the song plays; before that, where a stamp would
        // do nothing, Space starts the song and Enter replays the current line.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool space = key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier;
        // Enter on the number pad arrives as Key_Enter with the keypad modifier, the main one as
        // Key_Return without it.
        const bool enter = (key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier) ||
                           (key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier);
        if (space || enter) {
            if (key->isAutoRepeat()) {
                return true;
            }
            if (space) {
                OnPlay();
            } else {
                ReplayLine(m_currentRow);
            }
            return true;
        }
    }
    if (watched == &m_list && event->type() == QEvent::FocusOut) {
        // Also clears the flag when the list had no selected row and OnListTakesFocus returned
        // early.
        m_listFocus = false;
    } else if (watched == &m_lineEditor && event->type() == QEvent::FocusIn) {
        OnLineEditorFocus();
    }
    return CFormView::eventFilter(watched, event);
}

// Word mode.

void CEditorView::SetWordMode(bool on) {
    // Setting the action below sends toggled, which calls this method again; m_wordMode has its
    // new value by then, so the second call ends here.
    if (m_wordMode == on) {
        return;
    }
    m_wordMode = on;
    m_actions[WordMode]->setChecked(on);
    for (const Action action : {Syllables, TakeBackUnit, PreviousUnit, NextUnit}) {
        m_actions[action]->setEnabled(on);
    }
    if (on) {
        // The lane takes the line editor's place.
        m_lane.setParent(m_lineEditor.parentWidget());
        // Copied at each switch into word mode, so the lane fits the editor's place at that time.
        m_lane.setGeometry(m_lineEditor.geometry());
        m_lane.setFont(m_lineEditor.font());
        m_selectedUnit = -1;
        ShowUnits();
        m_lineEditor.hide();
        m_lane.show();
    } else {
        m_lane.hide();
        m_lineEditor.show();
        // Empties the strip's unit lane, which has nothing to show for whole lines.
        m_unitMarks.Show(-1, -1);
    }
}

// The unit after the last stamped one, found from the back so that gaps do not count: starts of
// {1.0, none, 2.0, none} give 3. A line without stamps gives 0, and a result equal to the number
// of units means the line is full.
int CEditorView::NextUnitOf(int row) const {
    const std::vector<std::optional<lyrics::CTime>>& starts = m_list.Rows().Words(row).starts;
    for (int i = int(starts.size()); i-- > 0;) {
        if (starts[size_t(i)]) {
            return i + 1;
        }
    }
    return 0;
}

// Rebuilds the lane and the strip's unit marks from the model for the current row. It has to
// follow changes of the row, the selected unit or the unit starts.
void CEditorView::ShowUnits() {
    const CTimingListModel& rows = m_list.Rows();
    std::vector<CUnitLane::CUnit> units;
    if (m_currentRow >= 0 && m_currentRow < LineCount()) {
        const std::vector<lyrics::CLineUnit> found = rows.Units(m_currentRow);
        const auto& starts = rows.Words(m_currentRow).starts;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // The unit texts come in code page 949. The list of starts may be shorter than the
            // list of units, and units past its end have no time.
            units.push_back({QString::fromStdString(lyrics::Cp949ToUtf8(found[i].text)),
                             i < starts.size() ? starts[i] : std::nullopt});
        }
    }
    // Keeps the selection inside the line after a change of text or split; a line without units
    // gives -1, nothing selected.
    if (m_selectedUnit >= int(units.size())) {
        m_selectedUnit = int(units.size()) - 1;
    }
    m_lane.Show(std::move(units), NextUnitOf(m_currentRow), m_selectedUnit);
    // Outside word mode the marks are told -1, whatever the current row is.
    m_unitMarks.Show(m_wordMode ? m_currentRow : -1, m_selectedUnit);
}

// Stamps the next unit of the current line, or the first unit of the next line once this one is
// full. Unlike OnStamp, it begins with the current row itself.
void CEditorView::OnStampUnit() {
    CTimingListModel& rows = m_document.Lines();
    if (m_currentRow < 0 || !m_preview.Player()) {
        return;
    }
    // The position of the press less the reaction offset, as for a line's stamp.
    m_preview.TakeTimeNow();
    const std::optional<lyrics::CTime> now = m_preview.lastStart;
    if (!now) {
        return;
    }
    int row = m_currentRow;
    int next = NextUnitOf(row);
    // With four units all stamped, next is 4: the row moves on by one and next becomes 0. On the
    // last line nothing more is written.
    if (next >= int(rows.Units(row).size())) {
        // The line is timed to its end: the next line, from its first unit.
        if (row + 1 >= LineCount()) {
            return;
        }
        row = row + 1;
        next = 0;
        m_currentRow = row;
        m_list.SelectRow(row, true);
        m_list.EnsureVisible(row);
    }
    // The edits go into a copy that SetWords takes back as a whole, so an early return below
    // leaves the model as it was.
    CTimingListModel::CWords words = rows.Words(row);
    const std::size_t count = rows.Units(row).size();
    if (next == 0) {
        // A line never stamped or split takes the unit of the setting here.
        words.mode = rows.UnitModeOf(row);
        // Entering a line at its first unit drops the starts and the end it may have had, as when
        // running on into a line timed earlier.
        words.starts.assign(count, std::nullopt);
        words.end.reset();
    }
    // There may be fewer starts than units, and the index next has to exist.
    words.starts.resize(count);
    // A stamp no later than the unit before it (two presses within a poll) writes nothing.
    if (next > 0 && words.starts[size_t(next - 1)] && *now <= *words.starts[size_t(next - 1)]) {
        return;
    }
    words.starts[size_t(next)] = now;
    // The line starts with its first unit.
    const std::optional<lyrics::CTime> start = next == 0 ? now : rows.Start(row);
    rows.SetWords(row, words, start, QStringLiteral("단어 입력"));
    // Selecting the unit just stamped lets the nudge keys correct it at once.
    m_selectedUnit = next;
    m_nextStart = NextStartAfter(m_currentRow);
    ShowUnits();
}

// Removes the last stamped unit's start: of three starts the third goes and the second unit is
// selected. The line's own start is passed on unchanged, even when the first unit is taken back.
void CEditorView::OnTakeBackUnit() {
    CTimingListModel& rows = m_document.Lines();
    const int last = NextUnitOf(m_currentRow) - 1;
    if (last < 0) {
        return;
    }
    CTimingListModel::CWords words = rows.Words(m_currentRow);
    words.starts[size_t(last)].reset();
    words.end.reset();
    // With no start left the list is emptied, rather than left as a row of empty entries.
    if (!words.Timed()) {
        words.starts.clear();
    }
    rows.SetWords(m_currentRow, words, rows.Start(m_currentRow), QStringLiteral("단어 입력 취소"));
    m_selectedUnit = last - 1;
    ShowUnits();
}

void CEditorView::SelectUnit(int by) {
    const int count = int(m_lane.Units().size());
    if (count == 0) {
        return;
    }
    // With nothing selected, right picks the first unit and left the last. Otherwise the ends
    // hold: with five units, right on unit 4 stays on 4.
    m_selectedUnit = std::clamp(m_selectedUnit < 0 ? (by > 0 ? 0 : count - 1) : m_selectedUnit + by,
                                0, count - 1);
    ShowUnits();
}

// Moves the selected unit by a signed number of milliseconds. A unit without a start, or past the
// end of the list of starts, has nothing to move, and the user is told so.
void CEditorView::NudgeUnit(qint64 ms) {
    CTimingListModel& rows = m_document.Lines();
    const CTimingListModel::CWords& words = rows.Words(m_currentRow);
    const int u = m_selectedUnit;
    if (u < 0 || u >= int(words.starts.size()) || !words.starts[size_t(u)]) {
        ShowWhy(&m_lane, QStringLiteral("시작시간이 있는 단어를 ←→로 골라야 옮길 수 있습니다."));
        return;
    }
    rows.MoveUnit(m_currentRow, u, words.starts[size_t(u)]->Ms() + ms);
    ShowUnits();
}

// Splits the current line the other way, by syllable or by word, and carries over the starts that
// still fit. It changes this one line and not the setting for new lines.
void CEditorView::OnSyllables() {
    CTimingListModel& rows = m_document.Lines();
    if (m_currentRow < 0 || m_currentRow >= LineCount()) {
        return;
    }
    // A reference into the model, so everything needed from it is read before SetWords replaces
    // the words.
    const CTimingListModel::CWords& words = rows.Words(m_currentRow);
    const lyrics::UnitMode other = rows.UnitModeOf(m_currentRow) == lyrics::UnitMode::Word
                                       ? lyrics::UnitMode::Syllable
                                       : lyrics::UnitMode::Word;
    // The times stay with the units that start where they started.
    lyrics::CSyncLine line{rows.Start(m_currentRow),
                           lyrics::Utf8ToCp949Lossy(rows.Text(m_currentRow).toStdString())};
    std::vector<std::pair<std::size_t, lyrics::CTime>> starts;
    const std::vector<lyrics::CLineUnit> units = rows.Units(m_currentRow);
    for (std::size_t i = 0; i < units.size() && i < words.starts.size(); ++i) {
        if (words.starts[i]) {
            // Each start is paired with its unit's place in the text, because unit numbers change
            // with the split. A word of two syllables stamped at 2.0 s thus hands that time to its
            // first syllable, and the second has no time of its own to take over.
            starts.emplace_back(units[i].source, *words.starts[i]);
        }
    }
    lyrics::TimeUnitsAt(line, starts, other);
    CTimingListModel::CWords changed{other, line.unitStarts, words.end};
    // Brings the list to one entry for each unit of the new split.
    changed.starts.resize(rows.Units(m_currentRow, other).size());
    rows.SetWords(m_currentRow, changed, rows.Start(m_currentRow),
                  other == lyrics::UnitMode::Syllable ? QStringLiteral("음절로 나누기")
                                                      : QStringLiteral("단어로 나누기"));
    // The old unit number would point at a different piece of the line.
    m_selectedUnit = -1;
    ShowUnits();
}
