#pragma once
// The playlist's entries as the list shows them: one row per entry, its display name for the eye
// and its path (the file system's bytes) under a role of its own, so a name never parts from its
// path whatever is added, removed or exchanged. A model, not a row of widgets: ten thousand
// entries cost the list no more than the rows on screen.

#include <QAbstractListModel>
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <vector>

struct CPlaylistEntry {
    QByteArray name; // the display name as it came: the file system's bytes, or pl.dat's
    QByteArray path;

    // The name as text, with U+FFFD where its bytes are not UTF-8.
    QString DisplayName() const;
};

class CPlaylistModel : public QAbstractListModel {
public:
    enum Role { PathRole = Qt::UserRole + 1 };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The picture in front of every row.
    void SetDecoration(const QPixmap& picture) { m_decoration = picture; }

    // The entry that plays is marked (dark and bold; the others keep the list's grey). The mark
    // stays with its entry when entries are removed or exchanged, and goes with it when it is
    // removed.
    void SetPlaying(int i);
    int Playing() const { return m_playing; }

    int Count() const { return static_cast<int>(m_entries.size()); }
    const CPlaylistEntry* Entry(int i) const;
    const std::vector<CPlaylistEntry>& Entries() const { return m_entries; }

    void Append(const CPlaylistEntry& entry);
    void Append(std::vector<CPlaylistEntry> entries);
    void Remove(int i);
    void Clear();
    void Exchange(int a, int b);

private:
    void MarkChanged(int i);

    std::vector<CPlaylistEntry> m_entries;
    QPixmap m_decoration;
    int m_playing = -1;
};
