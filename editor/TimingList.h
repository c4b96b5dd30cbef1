#pragma once
// The timing list's window: a report-style list of start times and lyric lines, one selected row
// at a time, 18-pixel rows, shown in light blue with a blank 10-pixel image before each start.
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

signals:
    void TakesFocus();
    void SelectionChanged();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CTimingListModel& m_rows;
};
