/*
 * Presents the timed units of one row of the timing list as strip marks. A mark index counts only
 * units that have a start, while the model and the selection use indices over all units, so the
 * methods translate between the two through TimedUnits. That list is rebuilt from the model on
 * demand, and Show sets the row and selection it is read against.
 */
#include "editor/UnitMarks.h"

#include "editor/TimingListModel.h"
#include "editor/UnitLane.h"
#include "lyrics/CodePage.h"

#include <algorithm>

CUnitMarks::CUnitMarks(CTimingListModel& rows) : m_rows(rows) {
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, &CStripMarks::Changed);
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &CStripMarks::Changed);
}

// Unit indices in ascending order, the position in the list being the mark index: with units 0, 2
// and 3 timed, mark 1 is unit 2.
std::vector<int> CUnitMarks::TimedUnits() const {
    std::vector<int> timed;
    const auto& starts = m_rows.Words(m_row).starts;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        if (starts[i]) {
            timed.push_back(int(i));
        }
    }
    return timed;
}

int CUnitMarks::Count() const {
    return int(TimedUnits().size());
}

int CUnitMarks::UnitOf(int index) const {
    const std::vector<int> timed = TimedUnits();
    return index >= 0 && index < int(timed.size()) ? timed[size_t(index)] : -1;
}

qint64 CUnitMarks::Ms(int index) const {
    const int unit = UnitOf(index);
    // The start can be dereferenced because UnitOf returns only units that TimedUnits found timed.
    return unit >= 0 ? m_rows.Words(m_row).starts[size_t(unit)]->Ms() : 0;
}

QString CUnitMarks::Label(int index) const {
    const int unit = UnitOf(index);
    const auto units = m_rows.Units(m_row);
    return unit >= 0 && unit < int(units.size())
               ? QString::fromStdString(lyrics::Cp949ToUtf8(units[size_t(unit)].text))
               : QString();
}

std::pair<qint64, qint64> CUnitMarks::Range(int index, qint64 length) const {
    return m_rows.UnitRange(m_row, UnitOf(index), length);
}

bool CUnitMarks::Move(int index, qint64 ms) {
    return m_rows.MoveUnit(m_row, UnitOf(index), ms);
}

int CUnitMarks::Current() const {
    const std::vector<int> timed = TimedUnits();
    const auto found = std::find(timed.begin(), timed.end(), m_selected);
    return found == timed.end() ? -1 : int(found - timed.begin());
}

// Only reports the choice; m_selected stays as it is until Show is called with the new unit.
void CUnitMarks::Choose(int index) {
    const int unit = UnitOf(index);
    if (unit >= 0) {
        emit UnitChosen(unit);
    }
}

QString CUnitMarks::Description(int index) const {
    return QStringLiteral("단어 %1, %2초")
        .arg(Label(index), CUnitLane::TimeText(lyrics::CTime::FromMs(Ms(index))));
}

void CUnitMarks::Show(int row, int selectedUnit) {
    if (row == m_row && selectedUnit == m_selected) {
        return;
    }
    const bool other = row != m_row;
    m_row = row;
    m_selected = selectedUnit;
    // A new row replaces the marks themselves, so Changed goes out before CurrentChanged; a new
    // selection in the same row needs only the latter. Both fields are already set when listeners
    // read them.
    if (other) {
        emit Changed();
    }
    emit CurrentChanged();
}
