/*
 * Keeps two indexes over one playlist: the selected entry, which can move freely, and the current
 * one, which takes over the selection in MakeSelectionCurrent. Select ignores an index outside the
 * list. The current track's name and path are copies, so they outlast the removal of their entry.
 */
#include "player/session/PlayerModel.h"

void CPlayerModel::AddTrack(const QByteArray& name, const QByteArray& path) {
    m_playlist.Append({name, path});
}

QString CPlayerModel::DisplayNameOf(int i) const {
    const CPlaylistEntry* entry = m_playlist.Entry(i);
    return entry ? entry->DisplayName() : QString();
}

QByteArray CPlayerModel::PathOf(int i) const {
    const CPlaylistEntry* entry = m_playlist.Entry(i);
    return entry ? entry->path : QByteArray();
}

void CPlayerModel::Select(int i) {
    if (i >= 0 && i < EntryCount()) {
        m_selected = i;
    }
}

bool CPlayerModel::MakeSelectionCurrent() {
    const CPlaylistEntry* entry = m_playlist.Entry(m_selected);
    if (!entry) {
        return false;
    }
    // Set before SetPlaying, so that whatever the list sets off there already finds the new
    // current index.
    m_current = m_selected;
    m_playlist.SetPlaying(m_current);
    m_currentName = entry->DisplayName();
    m_currentPath = entry->path;
    return true;
}

void CPlayerModel::SelectNext() {
    Select(m_selected + 1 < EntryCount() ? m_selected + 1 : 0);
}

void CPlayerModel::SelectPrevious() {
    if (m_selected >= 1) {
        Select(m_selected - 1);
    }
}

bool CPlayerModel::RemoveSelected() {
    if (!m_playlist.Entry(m_selected)) {
        return false;
    }
    const int removed = m_selected;
    m_playlist.Remove(removed);
    // Removing entry 1 while 3 is current makes 2 current: the same entry, one row up.
    if (removed < m_current) {
        --m_current;
    }
    if (EntryCount() == 0) {
        m_selected = m_current = -1;
    } else {
        m_selected = std::min(removed, EntryCount() - 1);
    }
    return true;
}

void CPlayerModel::Clear() {
    m_playlist.Clear();
    m_selected = m_current = -1;
}
