#pragma once
// The player's playlist window, docked to the right of the main window: the list of tracks with
// their display names, buttons to add, delete and clear, reordering by exchange drag, and pl.dat
// in the player's working folder, read at start and written at exit.

#include "platform/CheckedFile.h"
#include "player/CompanionWindow.h"

#include <QByteArray>
#include <QList>

class CPlayerFiles;
class CPlayerModel;
class CPlayerOperations;
class QListView;
class QMimeData;

class CPlaylistDlg : public CCompanionWindow {
public:
    // pl.dat is read from and written to where `files` keep it.
    CPlaylistDlg(CPlayerOperations& player, CPlayerModel& model, const CPlayerFiles& files,
                 QWidget* owner);

    QListView* List() const { return m_list; }
    // Where pl.dat was read from, and where the exit writes it.
    QString PlaylistPath() const { return m_readPath; }
    QString SavePath() const { return m_writePath; }

    // For the playback control; each selection goes through the list's own selection.
    bool MakeSelectionCurrent();
    void SelectNext();
    void SelectPrevious();
    void Select(int i);
    void AddTrack(const QByteArray& name, const QByteArray& path);
    struct Added {
        int first = -1;            // the index of the first file taken, -1 when none was
        QList<QByteArray> tooLong; // MPEG audio files refused: pl.dat could not keep their paths
    };
    // Appends every MPEG audio file among the paths (others are skipped) with its file name as
    // display name and selects the first one taken.
    Added AddFiles(const QList<QByteArray>& paths);
    // The words for files AddFiles refused.
    static QString RefusalText(const QList<QByteArray>& tooLong);
    // Says so in a message box beside the window, without waiting for it; nothing when none.
    static void ShowRefusal(QWidget* parent, const QList<QByteArray>& tooLong);
    // AddFiles, telling of what it refused.
    Added TakeFiles(const QList<QByteArray>& paths);
    void DeleteSelected();
    void Clear();

    void LoadPlaylist();
    // A failure leaves pl.dat as it was.
    CFileWriteResult SavePlaylist();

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
    QString m_readPath;
    QString m_writePath;
    // pl.dat held entries that loading dropped: the exit save keeps that file as pl.dat.bak.
    bool m_keepOldList = false;
    int m_dragOrigin = -1;   // -1 while no entry is dragged
    int m_dragPosition = -1; // where the dragged entry shows now
    QPoint m_pressAt;
    int m_pressedRow = -1;
};
