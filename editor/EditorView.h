#pragma once
// The timing screen: plays the song and stamps each lyric line with the moment it starts.

#include "editor/DigitDisplay.h"
#include "editor/FormView.h"
#include "editor/InsetTextEdit.h"
#include "editor/Preview.h"
#include "editor/TimingList.h"
#include "widgets/TexturedButton.h"

#include <array>

class CMyEditorDoc;
class QSlider;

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

protected:
    void DoDataExchange() override;
    void ConnectMessages() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnStamp();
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
    void SeekAndPlay(qint64 tenths);
    int LineCount() const;

    CMyEditorDoc& m_document;
    CTimingList m_list;
    CInsetTextEdit m_lineEditor;
    CDigitDisplay m_timeDisplay;
    CDigitDisplay m_lengthDisplay;
    std::array<CTexturedButton, 5> m_buttons;
    QSlider* m_slider = nullptr;

    bool m_loaded = false;
    bool m_listFocus = false;
    bool m_advance = false;
    int m_state = NoPlayer;
    int m_currentRow = -1;
    qint64 m_playFrom = 0;  // tenths of a second
    qint64 m_nextStart = 0; // tenths of a second
    CPreview m_preview;
};
