#include "editor/TimingListModel.h"

#include <algorithm>

CTimingListModel::CTimingListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CTimingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int CTimingListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CTimingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || role != Qt::DisplayRole) {
        return {};
    }
    return index.column() == 0 ? StartText(index.row()) : Text(index.row());
}

QVariant CTimingListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return section == 0 ? QStringLiteral("시작시간") : QStringLiteral("Lyric");
    }
    if (role == Qt::TextAlignmentRole) {
        return int((section == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

std::optional<qint64> CTimingListModel::Start(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].start : std::nullopt;
}

qint64 CTimingListModel::StartValue(int row) const {
    return Start(row).value_or(0);
}

QString CTimingListModel::StartText(int row) const {
    const std::optional<qint64> start = Start(row);
    return start ? QString::number(*start) : QString();
}

QString CTimingListModel::Text(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].text.Text() : QString();
}

bool CTimingListModel::Descends(int i) const {
    return i >= 0 && i + 1 < Count() && StartValue(i) > StartValue(i + 1);
}

bool CTimingListModel::EndsTimedPart(int i) const {
    return i >= 0 && i + 1 < Count() && IsTimed(i) && !IsTimed(i + 1);
}

void CTimingListModel::Unindex(int i) {
    for (int j : {i - 1, i}) {
        m_descents.erase(j);
        m_partEnds.erase(j);
    }
    m_untimed.erase(i);
}

void CTimingListModel::Reindex(int i) {
    for (int j : {i - 1, i}) {
        if (Descends(j)) {
            m_descents.insert(j);
        }
        if (EndsTimedPart(j)) {
            m_partEnds.insert(j);
        }
    }
    if (i >= 0 && i < Count() && !IsTimed(i)) {
        m_untimed.insert(i);
    }
}

void CTimingListModel::SetStart(int row, std::optional<qint64> start) {
    if (row < 0 || row >= Count() || m_rows[row].start == start) {
        return;
    }
    Unindex(row);
    m_rows[row].start = start;
    Reindex(row);
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void CTimingListModel::SetText(int row, const QString& text) {
    if (row < 0 || row >= Count() || m_rows[row].text.Text() == text) {
        return;
    }
    m_rows[row].text = CStoredText::Edited(m_rows[row].text, text);
    const QModelIndex cell = index(row, 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void CTimingListModel::ClearStartsFrom(int first) {
    first = std::max(first, 0);
    int changed = -1;
    for (int row = first; row < Count(); ++row) {
        if (IsTimed(row)) {
            Unindex(row);
            m_rows[row].start.reset();
            Reindex(row);
            changed = changed < 0 ? row : changed;
        }
    }
    if (changed >= 0) {
        emit dataChanged(index(changed, 0), index(Count() - 1, 0), {Qt::DisplayRole});
    }
}

void CTimingListModel::RemoveAll() {
    beginResetModel();
    m_rows.clear();
    m_untimed.clear();
    m_descents.clear();
    m_partEnds.clear();
    endResetModel();
}

void CTimingListModel::Append(const QList<Row>& rows) {
    if (rows.isEmpty()) {
        return;
    }
    const int first = Count();
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // Growth by at least doubling: a reserve of the exact size would move every row on each
    // single-row append.
    const size_t needed = m_rows.size() + size_t(rows.size());
    if (needed > m_rows.capacity()) {
        m_rows.reserve(std::max(needed, 2 * m_rows.capacity()));
    }
    for (const Row& row : rows) {
        m_rows.push_back(row);
        Reindex(Count() - 1);
    }
    endInsertRows();
}

int CTimingListModel::TimedPartEndBefore(int limit) const {
    return !m_partEnds.empty() && *m_partEnds.begin() < limit ? *m_partEnds.begin() : -1;
}

int CTimingListModel::RowAtTime(qint64 tenths) const {
    const auto gap = m_untimed.lower_bound(1);
    const int firstUntimed = gap == m_untimed.end() ? Count() : *gap;
    // Only rows before the first untimed one (after row 0) take part; row i needs row i + 1.
    const int last = firstUntimed - 2;
    if (m_descents.empty() || *m_descents.begin() > last) {
        // The starts rise: the match is the last row whose start has been reached.
        const auto begin = m_rows.begin();
        const auto reached =
            std::upper_bound(begin, begin + firstUntimed, tenths,
                             [](qint64 t, const Row& r) { return t < r.start.value_or(0); });
        const int row = int(reached - begin) - 1;
        if (row >= 0 && row <= last) {
            return row;
        }
    } else {
        for (int row = 0; row <= last; ++row) {
            if (StartValue(row) <= tenths && tenths < StartValue(row + 1)) {
                return row;
            }
        }
    }
    return firstUntimed < Count() ? firstUntimed - 1 : -1;
}
