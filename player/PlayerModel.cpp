/*
 * Holds the track list with two separate places in it: the selection, which moves freely, and the
 * current track, which changes only when MakeSelectionCurrent takes over the selected entry.
 * Select ignores an index outside the list.
 */
#include "player/PlayerModel.h"

void CPlayerModel::AddTrack(const QString& displayName, const QString& path) {
    m_entries.push_back({displayName, path});
}

QString CPlayerModel::DisplayNameOf(int i) const {
    return i >= 0 && i < EntryCount() ? m_entries[i].displayName : QString();
}

QString CPlayerModel::PathOf(int i) const {
    return i >= 0 && i < EntryCount() ? m_entries[i].path : QString();
}

void CPlayerModel::Select(int i) {
    if (i >= 0 && i < EntryCount()) {
        m_selected = i;
    }
}

bool CPlayerModel::MakeSelectionCurrent() {
    if (m_selected < 0 || m_selected >= EntryCount()) {
        return false;
    }
    m_current = m_selected;
    m_currentName = m_entries[m_selected].displayName;
    m_currentPath = m_entries[m_selected].path;
    return true;
}

void CPlayerModel::SelectNext() {
    // Wraps around: with three entries, 2 is followed by 0. In an empty list Select refuses the 0.
    Select(m_selected + 1 < EntryCount() ? m_selected + 1 : 0);
}

void CPlayerModel::SelectPrevious() {
    // Does not wrap; the first entry stays selected.
    if (m_selected >= 1) {
        Select(m_selected - 1);
    }
}
