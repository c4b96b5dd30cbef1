/*
 * Keeps the playlist's entries in one vector and answers a Qt view's questions about them by row
 * and role. Changes to the number of rows are wrapped in the begin and end calls Qt requires,
 * while changes to existing rows are announced with dataChanged. The playing row is held as a
 * plain index, -1 for none, so removing, clearing and exchanging must adjust it too.
 */
#include "player/session/PlaylistModel.h"

#include <QColor>
#include <QFile>
#include <QFont>

QString CPlaylistEntry::DisplayName() const {
    return QFile::decodeName(name);
}

int CPlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant CPlaylistModel::data(const QModelIndex& index, int role) const {
    const CPlaylistEntry* entry = Entry(index.row());
    if (!entry || index.parent().isValid()) {
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return entry->DisplayName();
    case Qt::ToolTipRole:
        return QFile::decodeName(entry->path);
    case Qt::DecorationRole:
        return m_decoration.isNull() ? QVariant() : QVariant(m_decoration);
    // The bytes go out undecoded, since a path that is not UTF-8 would not survive the way to text
    // and back.
    case PathRole:
        return entry->path;
    case Qt::FontRole:
        if (index.row() == m_playing) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case Qt::ForegroundRole:
        return index.row() == m_playing ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::AccessibleDescriptionRole:
        return index.row() == m_playing ? QVariant(QStringLiteral("재생 중")) : QVariant();
    default:
        return QVariant();
    }
}

void CPlaylistModel::SetPlaying(int i) {
    const int before = m_playing;
    m_playing = Entry(i) ? i : -1;
    // Both the row that loses the mark and the row that gains it are announced; MarkChanged
    // ignores a -1 on either side.
    if (m_playing != before) {
        MarkChanged(before);
        MarkChanged(m_playing);
    }
}

void CPlaylistModel::MarkChanged(int i) {
    if (Entry(i)) {
        emit dataChanged(index(i), index(i), {Qt::FontRole, Qt::ForegroundRole});
    }
}

const CPlaylistEntry* CPlaylistModel::Entry(int i) const {
    return i >= 0 && i < Count() ? &m_entries[i] : nullptr;
}

void CPlaylistModel::Append(const CPlaylistEntry& entry) {
    beginInsertRows(QModelIndex(), Count(), Count());
    m_entries.push_back(entry);
    endInsertRows();
}

void CPlaylistModel::Append(std::vector<CPlaylistEntry> entries) {
    // An empty batch would announce a last row before its first, which beginInsertRows does not
    // accept.
    if (entries.empty()) {
        return;
    }
    // One insertion for the whole batch: the view lays itself out once.
    beginInsertRows(QModelIndex(), Count(), Count() + static_cast<int>(entries.size()) - 1);
    m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()),
                     std::make_move_iterator(entries.end()));
    endInsertRows();
}

void CPlaylistModel::Remove(int i) {
    if (!Entry(i)) {
        return;
    }
    beginRemoveRows(QModelIndex(), i, i);
    m_entries.erase(m_entries.begin() + i);
    // The mark is moved before endRemoveRows tells the views, so they read it at the right row:
    // with row 5 playing, removing row 2 makes it 4.
    if (i == m_playing) {
        m_playing = -1;
    } else if (i < m_playing) {
        --m_playing;
    }
    endRemoveRows();
}

void CPlaylistModel::Clear() {
    beginResetModel();
    m_entries.clear();
    m_playing = -1;
    endResetModel();
}

void CPlaylistModel::Exchange(int a, int b) {
    if (a == b || !Entry(a) || !Entry(b)) {
        return;
    }
    std::swap(m_entries[a], m_entries[b]);
    // With row 2 playing, exchanging 2 and 5 moves the mark to 5.
    if (m_playing == a || m_playing == b) {
        m_playing = m_playing == a ? b : a;
    }
    emit dataChanged(index(a), index(a));
    emit dataChanged(index(b), index(b));
}
