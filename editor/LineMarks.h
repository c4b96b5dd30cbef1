#pragma once
// The timing screen's lines as marks on the waveform strip: one mark per timed line, at its
// start, labelled with the line's first characters. A move sets the line's start (one step of
// the lines' history); choosing a mark selects its line in the list, and the list's current line
// is the highlighted mark.

#include "editor/StripMarks.h"

#include <vector>

class CTimingListModel;

class CLineMarks : public CStripMarks {
    Q_OBJECT
public:
    explicit CLineMarks(CTimingListModel& rows);

    int Count() const override;
    qint64 Ms(int index) const override;
    QString Label(int index) const override;
    std::pair<qint64, qint64> Range(int index, qint64 length) const override;
    bool Move(int index, qint64 ms) override;
    int Current() const override;
    void Choose(int index) override;
    QString Description(int index) const override;

    // The list's current row; its mark (when it is timed) is highlighted.
    void SetCurrentRow(int row);
    int RowOf(int index) const;
    // The mark of a row, -1 when the row is untimed.
    int IndexOfRow(int row) const;

signals:
    // The user chose the mark of this row on the strip.
    void RowChosen(int row);

private:
    const std::vector<int>& Timed() const;

    CTimingListModel& m_rows;
    mutable std::vector<int> m_timed; // rows with a start, in row order
    mutable bool m_stale = true;
    int m_currentRow = -1;
};
