/*
 * Keeps the entries in one vector and shows them to Qt's views as a flat list, one row per entry.
 * Adding, removing and clearing happen between the begin and end calls that tell the views, while
 * an exchange only reports its two rows as changed. Entry is the one range check, and its null
 * turns away a bad row in data, Remove and Exchange.
 */
#include "player/session/PlaylistModel.h"

#include <QFile>

QString CPlaylistEntry::DisplayName() const {
    return QFile::decodeName(name);
}

int CPlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant CPlaylistModel::data(const QModelIndex& index, int role) const {
    const CPlaylistEntry* entry = Entry(index.row());
    // An invalid index has row -1, for which Entry gives null.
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
    case PathRole:
        return entry->path;
    default:
        return QVariant();
    }
}

const CPlaylistEntry* CPlaylistModel::Entry(int i) const {
    // The pointer goes into the vector, so adding or removing entries can leave it dangling.
    return i >= 0 && i < Count() ? &m_entries[i] : nullptr;
}

void CPlaylistModel::Append(const CPlaylistEntry& entry) {
    beginInsertRows(QModelIndex(), Count(), Count());
    m_entries.push_back(entry);
    endInsertRows();
}

void CPlaylistModel::Append(std::vector<CPlaylistEntry> entries) {
    // An empty batch on three entries would announce rows 3 to 2, which Qt does not accept.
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
    endRemoveRows();
}

void CPlaylistModel::Clear() {
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

void CPlaylistModel::Exchange(int a, int b) {
    if (a == b || !Entry(a) || !Entry(b)) {
        return;
    }
    // Whole entries are swapped, so name and path move together.
    std::swap(m_entries[a], m_entries[b]);
    emit dataChanged(index(a), index(a));
    emit dataChanged(index(b), index(b));
}
