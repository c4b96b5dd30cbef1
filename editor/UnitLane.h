#pragma once
// The lane of the timing screen's word mode: the units of the current line in a row of boxes,
// each with its start under it, the next one to stamp outlined and the selected one filled. It
// shows what the timing screen gives it and edits nothing; for screen readers its description
// reads the units and their times in order.

#include "lyrics/Time.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class CUnitLane : public QWidget {
public:
    explicit CUnitLane(QWidget* parent = nullptr);

    struct CUnit {
        QString text;
        std::optional<lyrics::CTime> start;
    };
    // The units, the one the next stamp times (the count when all are timed) and the selected
    // one (-1 for none).
    void Show(std::vector<CUnit> units, int next, int selected);
    const std::vector<CUnit>& Units() const { return m_units; }
    int Next() const { return m_next; }
    int Selected() const { return m_selected; }

    // The time under a unit: seconds with hundredths ("12.50"), "--" while untimed.
    static QString TimeText(const std::optional<lyrics::CTime>& start);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CUnit> m_units;
    int m_next = 0;
    int m_selected = -1;
};
