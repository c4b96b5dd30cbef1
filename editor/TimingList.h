#pragma once
// The timing list's window: a report-style list of start times and lyric lines, one selected row
// at a time, 18-pixel rows, shown in light blue with a blank 10-pixel image before each start.
// Beside each start it shows the same time as minutes, seconds and tenths; the line that plays
// now is drawn in bold.
// It shows the document's lines and never edits them. It never keeps the keyboard focus for
// long: both the keyboard focus arriving and a click on a row (after the row is selected) are
// announced by TakesFocus, and the timing screen then moves the focus on.

#include "editor/TimingListModel.h"

#include <QTreeView>

class CTimingList : public QTreeView {
    Q_OBJECT
public:
    explicit CTimingList(CTimingListModel& rows, QWidget* parent = nullptr);

    const CTimingListModel& Rows() const { return m_rows; }

    // The first selected row, or -1.
    int SelectedRow() const;
    // Selects the row alone; with `focus` it also becomes the row with the focus state.
    void SelectRow(int row, bool focus);
    void ClearSelection();
    // Scrolls the row into view; rows past the end stand for the last row.
    void EnsureVisible(int row);
    // The row drawn as the one that plays now; -1 for none.
    void SetPlayingRow(int row);
    int PlayingRow() const { return m_playingRow; }

signals:
    void TakesFocus();
    void SelectionChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdateRow(int row);

    CTimingListModel& m_rows;
    int m_playingRow = -1;
};
