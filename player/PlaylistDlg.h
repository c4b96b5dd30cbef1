#pragma once
// The player's playlist window, docked to the right of the main window: the list of tracks with
// their display names, buttons to add, delete and clear, reordering by exchange drag, and pl.dat
// in the player's working folder, read at start and written at exit.

#include "player/CompanionWindow.h"

#include <QByteArray>
#include <QList>

class CPlayerModel;
class CPlayerOperations;
class QListView;
class QMimeData;

class CPlaylistDlg : public CCompanionWindow {
public:
    CPlaylistDlg(CPlayerOperations& player, CPlayerModel& model, QWidget* owner);

    QListView* List() const { return m_list; }
    QString PlaylistPath() const { return m_playlistPath; }

    // For the playback control; each selection goes through the list's own selection.
    bool MakeSelectionCurrent();
    void SelectNext();
    void SelectPrevious();
    void Select(int i);
    void AddTrack(const QString& displayName, const QByteArray& path);
    // Appends every MPEG audio file among the paths (others are skipped) with its file name as
    // display name and selects the first one taken; its index, or -1 when none was taken.
    int AddFiles(const QList<QByteArray>& paths);
    void DeleteSelected();
    void Clear();

    void LoadPlaylist();
    // False when pl.dat could not be written (the old list then stays as it was).
    bool SavePlaylist();

    // The exchange drag, also driven by the list's mouse events: the dragged entry and the entry
    // at target change places, and only those two, whatever came before.
    void BeginDrag(int origin);
    void DragOver(int target);
    void EndDrag();
    bool IsDraggingEntry() const { return m_dragOrigin >= 0; }

    // The paths of the local files a drop carries, as bytes.
    static QList<QByteArray> DroppedPaths(const QMimeData* data);
    // The multi-select open dialog of the player; the chosen paths, empty when cancelled.
    static QList<QByteArray> ChooseFiles(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildList();
    // Shows the model's selected entry as the list's selection, in view.
    void ShowSelection();
    void OnListSelectionChanged();
    bool OnListMouse(QEvent* event);

    CPlayerOperations& m_player;
    CPlayerModel& m_model;
    QListView* m_list = nullptr;
    QString m_playlistPath;
    // pl.dat held entries that loading dropped: the exit save keeps that file as pl.dat.bak.
    bool m_keepOldList = false;
    int m_dragOrigin = -1;   // -1 while no entry is dragged
    int m_dragPosition = -1; // where the dragged entry shows now
    QPoint m_pressAt;
    int m_pressedRow = -1;
};
