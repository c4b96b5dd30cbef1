#include "editor/TimingListModel.h"

#include "lyrics/LyricsDocument.h"

#include <QColor>
#include <QSize>
#include <algorithm>

namespace {

constexpr int kRowHeight = 18;
constexpr int kImageWidth = 10;
const QColor kTextColour(128, 128, 255);

qint64 ValueOf(const QString& start) {
    return start.isEmpty() ? 0 : lyrics::StartTimeValue(start.toStdString());
}

} // namespace

CTimingListModel::CTimingListModel(QObject* parent) : QAbstractTableModel(parent) {
    // Bitmap 133 is entirely the transparent colour; its first image only makes room.
    QImage strip(QStringLiteral(":/editor/bitmap/133"));
    QImage image = strip.isNull() ? QImage(kImageWidth, kRowHeight, QImage::Format_ARGB32)
                                  : strip.copy(0, 0, kImageWidth, strip.height());
    image = image.convertToFormat(QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    m_blank = QPixmap::fromImage(image);
}

int CTimingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int CTimingListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CTimingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count()) {
        return {};
    }
    const Row& row = m_rows[index.row()].row;
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? row.start : row.text;
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(m_blank) : QVariant();
    case Qt::TextAlignmentRole:
        return int((index.column() == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return kTextColour;
    case Qt::SizeHintRole:
        return QSize(0, kRowHeight);
    default:
        return {};
    }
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

QString CTimingListModel::Start(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].row.start : QString();
}

QString CTimingListModel::Text(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].row.text : QString();
}

qint64 CTimingListModel::StartValue(int row) const {
    return row >= 0 && row < Count() ? m_rows[row].value : 0;
}

bool CTimingListModel::Descends(int i) const {
    return i >= 0 && i + 1 < Count() && m_rows[i].value > m_rows[i + 1].value;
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

void CTimingListModel::SetStart(int row, const QString& start) {
    if (row < 0 || row >= Count()) {
        return;
    }
    Unindex(row);
    m_rows[row].row.start = start;
    m_rows[row].value = ValueOf(start);
    Reindex(row);
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void CTimingListModel::SetText(int row, const QString& text) {
    if (row < 0 || row >= Count()) {
        return;
    }
    m_rows[row].row.text = text;
    const QModelIndex cell = index(row, 1);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void CTimingListModel::ClearStartsFrom(int first) {
    first = std::max(first, 0);
    if (first >= Count()) {
        return;
    }
    for (int row = first; row < Count(); ++row) {
        if (IsTimed(row)) {
            Unindex(row);
            m_rows[row].row.start.clear();
            m_rows[row].value = 0;
            Reindex(row);
        }
    }
    emit dataChanged(index(first, 0), index(Count() - 1, 0), {Qt::DisplayRole});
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
        m_rows.push_back({row, ValueOf(row.start)});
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
        const auto reached = std::upper_bound(begin, begin + firstUntimed, tenths,
                                              [](qint64 t, const Entry& e) { return t < e.value; });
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
