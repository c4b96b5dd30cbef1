#pragma once
// The current line's timed units as a lane of marks on the waveform strip, beside the lines'
// lane: one mark per timed unit, at its start, labelled with the unit. A move moves the unit
// (never past its neighbours; one step of the lines' history); choosing a mark selects the unit.

#include "editor/StripMarks.h"

#include <vector>

class CTimingListModel;

class CUnitMarks : public CStripMarks {
    Q_OBJECT
public:
    explicit CUnitMarks(CTimingListModel& rows);

    int Count() const override;
    qint64 Ms(int index) const override;
    QString Label(int index) const override;
    std::pair<qint64, qint64> Range(int index, qint64 length) const override;
    bool Move(int index, qint64 ms) override;
    int Current() const override;
    void Choose(int index) override;
    QString Description(int index) const override;

    // The line whose units are shown (-1 for none) and its selected unit (-1 for none).
    void Show(int row, int selectedUnit);
    // The unit of a mark.
    int UnitOf(int index) const;

signals:
    // The user chose the mark of this unit on the strip.
    void UnitChosen(int unit);

private:
    std::vector<int> TimedUnits() const;

    CTimingListModel& m_rows;
    int m_row = -1;
    int m_selected = -1;
};
