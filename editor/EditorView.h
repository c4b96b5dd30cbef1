#pragma once
// The timing screen: plays the song and stamps each lyric line with the moment it starts. Besides
// its buttons it offers actions with keys: undo and redo of the lines' changes, nudging the
// selected line's start, shifting the starts, replaying a line from a little before its start,
// playing and pausing, and moving between lines.

#include "editor/DigitDisplay.h"
#include "editor/FormView.h"
#include "editor/InsetTextEdit.h"
#include "editor/LineMarks.h"
#include "editor/Preview.h"
#include "editor/SongEnvelope.h"
#include "editor/TimingList.h"
#include "editor/UnitLane.h"
#include "editor/UnitMarks.h"
#include "editor/WaveformStrip.h"
#include "widgets/TexturedButton.h"

#include <array>

class CMyEditorDoc;
class QAction;
class QCheckBox;
class QComboBox;
class QSlider;
class QSpinBox;

class CEditorView : public CFormView {
    Q_OBJECT
public:
    // Preview states.
    enum { NoPlayer = 0, Playing = 1, Paused = 2 };

    explicit CEditorView(CMyEditorDoc& document);
    void OnInitialUpdate() override;

    // (Re)opens the player for the document's song, ready to play from the first line; nothing
    // plays.
    void PrepareTiming();
    void StopPreview();

    int PreviewState() const { return m_state; }
    int CurrentRow() const { return m_currentRow; }

    // The screen's actions, each with its keys, a Korean text and a tooltip that names the keys.
    enum Action {
        Undo,
        Redo,
        NudgeEarlier,
        NudgeLater,
        NudgeEarlierMore,
        NudgeLaterMore,
        Shift,
        Replay,
        PlayPause,
        WordMode,
        Syllables,
        TakeBackUnit,
        PreviousUnit,
        NextUnit,
        SpeedHalf,
        SpeedThreeQuarters,
        SpeedFull,
        ActionCount
    };
    QAction* ScreenAction(Action action) const { return m_actions[action]; }

    // Plays the row from the lead-in before its start (an untimed row: the end of the timed part
    // before it); the row stays the current one.
    void ReplayLine(int row);
    // Moves the starts by the amount asked for in a dialog, from the current row or for all rows.
    void ShiftTimes();
    // How long a replay plays before the line's start, in milliseconds (setting
    // [Settings] ReplayLeadIn; 2000 when unset).
    int ReplayLeadIn() const { return m_leadIn; }
    // Playback speed in percent: 50, 75 or 100; the pitch is kept, and positions and stamps stay
    // in the song's time.
    int Speed() const { return m_speed; }
    void SetSpeed(int percent);
    CWaveformStrip& Strip() { return m_strip; }
    // Milliseconds taken off every stamp for the user's own lag (setting [Settings]
    // ReactionOffset; 0 when unset), set in the box beside the speed or measured by "박자 맞추기".
    int ReactionOffset() const { return int(m_preview.reactionOffset); }
    void SetReactionOffset(int ms);
    // "박자 맞추기": measures the user's lag and, when the user takes it, sets it as the offset.
    void CalibrateReaction();
    // "음절마다" (setting [Settings] Units, "syllable" or "word"; by word when unset or anything
    // else): the unit of a line that word mode times before anything of it is stamped or split.
    // Lines already stamped keep theirs; Ctrl+Shift+W switches any line.
    bool SyllableUnits() const;
    void SetSyllableUnits(bool on);

    // Word mode: the current line's units in a lane where the line editor stands; the stamp
    // times the next unit (after the line's last, the next line's first), Backspace takes the
    // last one back, the nudge keys move the selected unit. Each change is one step of the
    // lines' history.
    void SetWordMode(bool on);
    bool WordModeOn() const { return m_wordMode; }
    const CUnitLane& Lane() const { return m_lane; }

protected:
    void DoDataExchange() override;
    void ConnectMessages() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateActions();
    void OnUndo(bool redo);
    void OnNudge(qint64 tenths);
    void NudgeUnit(qint64 ms);
    void OnPlayPause();
    // The row above or below the current one, chosen as a click on it would.
    void StepLine(int by);
    // Makes the row the current one, as a click on it would.
    void GoToLine(int row);
    // Goes to a moment of the song (tenths of a second), as the slider does.
    void SeekTo(qint64 tenths);
    void ShowEnvelope();
    void ShowPlayingRow();
    void OnStamp();
    void OnStampUnit();
    void OnTakeBackUnit();
    void OnSyllables();
    void SelectUnit(int by);
    // The lane shows the current row's units again.
    void ShowUnits();
    // The unit the next stamp of a row times: the one after its last timed unit.
    int NextUnitOf(int row) const;
    void OnDelete();
    void OnPlay();
    void OnPause();
    void OnSaveChanges();
    void OnTimer();
    void OnSelectionChanged();
    void OnListTakesFocus();
    void OnLineEditorFocus();
    void OnSliderOther();
    void SyncToCurrentLine();
    // Selects the end of the timed part before the current row, if there is one, as the current
    // row and returns it (-1 when there is none).
    int FallBackToTimedPart();
    // Start time of the row after the current one, or the song's length when it has none.
    qint64 NextStartAfter(int row) const;
    void ScrollAhead(int row);
    void SeekAndPlay(qint64 ms);
    int LineCount() const;

    CMyEditorDoc& m_document;
    CTimingList m_list;
    CInsetTextEdit m_lineEditor;
    CDigitDisplay m_timeDisplay;
    CDigitDisplay m_lengthDisplay;
    std::array<CTexturedButton, 5> m_buttons;
    QSlider* m_slider = nullptr;
    std::array<QAction*, ActionCount> m_actions{};
    int m_leadIn = 2000; // milliseconds

    bool m_loaded = false;
    bool m_listFocus = false;
    bool m_advance = false;
    int m_state = NoPlayer;
    int m_currentRow = -1;
    qint64 m_playFrom = 0;  // milliseconds
    qint64 m_nextStart = 0; // tenths of a second
    int m_speed = 100;
    QComboBox* m_speedBox = nullptr;
    QSpinBox* m_offsetBox = nullptr;
    QCheckBox* m_syllablesBox = nullptr;
    CLineMarks m_lineMarks;
    CWaveformStrip m_strip;
    CSongEnvelope m_envelope;
    // Moves the strip's play position between the polls of the preview's timer, so that the
    // zoomed view scrolls smoothly: started by the preview's tick, it stops once nothing plays.
    QTimer m_stripTimer;
    CPreview m_preview;
    CUnitLane m_lane;
    CUnitMarks m_unitMarks; // a lane of the strip while word mode is on
    bool m_wordMode = false;
    int m_selectedUnit = -1;
};
