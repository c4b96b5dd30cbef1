/*
 * Presents the rows of the list model as marks addressed by index, counting just the rows that
 * have a start. Lookups go through one cached list of rows, which a model change marks stale and
 * the next query rebuilds. An index is therefore good only until the model changes, whereas the
 * current line is kept as a row and turned into an index on demand.
 */
#include "editor/LineMarks.h"

#include "editor/TimingListModel.h"

#include <algorithm>

namespace {

constexpr int kLabelCharacters = 8;

} // namespace

CLineMarks::CLineMarks(CTimingListModel& rows) : m_rows(rows) {
    // Found again when next asked for: lines added one at a time cost one pass, not one each.
    const auto changed = [this] {
        m_stale = true;
        emit Changed();
    };
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, changed);
    connect(&m_rows, &QAbstractItemModel::modelReset, this, changed);
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, changed);
}

const std::vector<int>& CLineMarks::Timed() const {
    if (!m_stale) {
        return m_timed;
    }
    m_stale = false;
    m_timed.clear();
    for (int row = 0; row < m_rows.Count(); ++row) {
        if (m_rows.IsTimed(row)) {
            m_timed.push_back(row);
        }
    }
    return m_timed;
}

int CLineMarks::Count() const {
    return int(Timed().size());
}

int CLineMarks::RowOf(int index) const {
    return index >= 0 && index < Count() ? Timed()[size_t(index)] : -1;
}

int CLineMarks::IndexOfRow(int row) const {
    const std::vector<int>& timed = Timed();
    // The binary search relies on Timed() collecting rows in ascending order. With timed rows {0,
    // 2, 5}, row 2 gives 1, while row 3 lands on 5 and gives -1.
    const auto found = std::lower_bound(timed.begin(), timed.end(), row);
    return found != timed.end() && *found == row ? int(found - timed.begin()) : -1;
}

qint64 CLineMarks::Ms(int index) const {
    return m_rows.StartValue(RowOf(index)).Ms();
}

QString CLineMarks::Label(int index) const {
    QString label = m_rows.Text(RowOf(index)).simplified();
    if (label.size() > kLabelCharacters) {
        // Seven characters and the ellipsis make eight; a text of exactly eight stays whole.
        label = label.left(kLabelCharacters - 1) + QChar(0x2026);
    }
    return label;
}

std::pair<qint64, qint64> CLineMarks::Range(int index, qint64 length) const {
    // As a nudge moves a start: up to the start of a timed neighbour, never below 0.
    const int row = RowOf(index);
    // The adjacent rows alone set the limits: an untimed one leaves its side open to 0 or to the
    // given length.
    const qint64 earliest = m_rows.IsTimed(row - 1) ? m_rows.StartValue(row - 1).Ms() : 0;
    const qint64 latest = m_rows.IsTimed(row + 1) ? m_rows.StartValue(row + 1).Ms() : length;
    return {earliest, std::max(earliest, latest)};
}

bool CLineMarks::Move(int index, qint64 ms) {
    const int row = RowOf(index);
    if (row < 0) {
        return false;
    }
    // NudgeStart takes a difference: a start of 5000 moved to 4200 passes -800, and a negative
    // target counts as 0.
    return m_rows.NudgeStart(row, std::max<qint64>(ms, 0) - m_rows.StartValue(row).Ms());
}

int CLineMarks::Current() const {
    return IndexOfRow(m_currentRow);
}

void CLineMarks::Choose(int index) {
    const int row = RowOf(index);
    if (row >= 0) {
        emit RowChosen(row);
    }
}

QString CLineMarks::Description(int index) const {
    const int row = RowOf(index);
    return QStringLiteral("%1번째 줄, %2: %3")
        .arg(row + 1)
        .arg(CTimingListModel::ClockText(m_rows.StartValue(row)), m_rows.Text(row).simplified());
}

void CLineMarks::SetCurrentRow(int row) {
    if (row == m_currentRow) {
        return;
    }
    m_currentRow = row;
    emit CurrentChanged();
}
