#pragma once
// The player's playlist window, docked to the right of the main window: the list of tracks with
// their display names, buttons to add, delete and clear, and reordering by exchange drag. The
// entries are the session's.

#include "player/windows/CompanionWindow.h"

#include <QByteArray>
#include <QList>
#include <QPersistentModelIndex>

class CPlayerOperations;
class CPlayerSession;
class QListView;
class QMimeData;

class CPlaylistDlg : public CCompanionWindow {
public:
    CPlaylistDlg(CPlayerOperations& player, CPlayerSession& session, QWidget* owner);

    QListView* List() const { return m_list; }

    // Says in a message box beside the window, without waiting for it, which files the playlist
    // refused; nothing when none.
    static void ShowRefusal(QWidget* parent, const QList<QByteArray>& tooLong);
    // The add button and a drop: the files join the list, telling of what was refused.
    void TakeFiles(const QList<QByteArray>& paths);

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
    void showEvent(QShowEvent* event) override;

private:
    void BuildList();
    // Brings the entry into view; while the window is hidden, when it next shows (bringing an
    // entry into view lays out the list).
    void ScrollTo(const QModelIndex& index);
    // Shows the session's selected entry as the list's selection, in view.
    void ShowSelection();
    void OnListSelectionChanged();
    bool OnListMouse(QEvent* event);

    CPlayerSession& m_session;
    QListView* m_list = nullptr;
    bool m_forwarding = false; // the list's own selection is on its way to the session
    int m_dragOrigin = -1;     // -1 while no entry is dragged
    int m_dragPosition = -1;   // where the dragged entry shows now
    QPoint m_pressAt;
    int m_pressedRow = -1;
    QPersistentModelIndex m_scrollOnShow;
};
