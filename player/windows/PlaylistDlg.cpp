/*
 * Shows the session's playlist in a list view and sends the user's edits back to the session,
 * which holds the entries. Selection runs both ways: a session change is shown in the list, and a
 * choice in the list is forwarded, with m_forwarding keeping the echo from coming back. Mouse
 * events on the list's viewport are filtered to drive a drag that runs BeginDrag, DragOver for
 * each move, then EndDrag; the entries are exchanged in the session while the button is still
 * down. Files come from the dialog or a drop and meet in TakeFiles.
 */
#include "player/windows/PlaylistDlg.h"

#include "platform/LocalPath.h"
#include "player/session/PlayerSession.h"
#include "player/windows/ListLook.h"
#include "player/windows/PlayerBitmap.h"
#include "player/windows/PlayerOperations.h"
#include "widgets/FileOpenDialog.h"
#include "widgets/IconButton.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// The white box of bitmap 179 that the list fills.
const QRect ListPlace(7, 22, 327, 326);

// The picture in front of each row: image 0 of the 16 x 16 strip of bitmap 137, white clear.
QPixmap RowPicture() {
    const QPixmap strip = PlayerBitmap(137, 1.0);
    if (strip.isNull()) {
        return QPixmap();
    }
    // Only the first 16 x 16 cell is kept; the mask then makes its white pixels transparent.
    QPixmap picture = strip.copy(0, 0, 16, 16);
    picture.setMask(picture.createMaskFromColor(Qt::white));
    return picture;
}

} // namespace

CPlaylistDlg::CPlaylistDlg(CPlayerOperations& player, CPlayerSession& session, QWidget* owner)
    : CCompanionWindow({179, QSize(341, 383), 1071, QPoint(327, 3), "VOXLIRO 재생 목록"}, owner,
                       [&player] { player.HidePlaylist(); }),
      m_session(session) {
    setAcceptDrops(true);
    BuildList();
    connect(AddButton(1107, {7, 355, 18, 18}, 242, 246, QStringLiteral("파일 추가")),
            &CIconButton::clicked, this, [this] { TakeFiles(ChooseFiles(this)); });
    connect(AddButton(1108, {27, 355, 18, 18}, 244, 243, QStringLiteral("선택한 곡 빼기 (Delete)")),
            &CIconButton::clicked, &m_session, &CPlayerSession::RemoveSelected);
    connect(AddButton(1109, {47, 355, 18, 18}, 241, 245, QStringLiteral("목록 비우기")),
            &CIconButton::clicked, &m_session, &CPlayerSession::ClearPlaylist);
    // The list already shows a selection that it is itself forwarding. Showing it again would
    // scroll the list under the user's pointer.
    connect(&m_session, &CPlayerSession::SelectionChanged, this, [this] {
        if (!m_forwarding) {
            ShowSelection();
        }
    });
    // A new track is only brought into view; the user's selection stays where it is.
    connect(&m_session, &CPlayerSession::TrackChanged, this,
            [this] { ScrollTo(m_session.PlaylistRows().index(m_session.Model().CurrentIndex())); });
    // The session may have a selection before this window exists. The window is still hidden here,
    // so the scrolling waits for showEvent.
    ShowSelection();
}

void CPlaylistDlg::BuildList() {
    m_session.PlaylistRows().SetDecoration(RowPicture());
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("1105"));
    m_list->setGeometry(ListPlace);
    // Setting the model gives the view a new selection model, so the connection to
    // selectionChanged below has to come after this.
    m_list->setModel(&m_session.PlaylistRows());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    // Every row is as tall as the first: the list never measures ten thousand rows.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setDragEnabled(false);
    SetListLook(m_list);
    // Both filters are needed: mouse events go to the viewport, while key presses go to the list
    // itself.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CPlaylistDlg::OnListSelectionChanged);
    connect(m_list, &QListView::doubleClicked, this, [this] { m_session.PlaySelected(); });
}

void CPlaylistDlg::ShowSelection() {
    const int selected = m_session.Model().SelectedIndex();
    if (selected < 0) {
        m_list->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_session.PlaylistRows().index(selected);
    // This raises selectionChanged, so OnListSelectionChanged hands the same row back to the
    // session, with m_forwarding set to stop a second round.
    m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    ScrollTo(index);
}

void CPlaylistDlg::ScrollTo(const QModelIndex& index) {
    if (isVisible()) {
        m_list->scrollTo(index);
    } else if (index.isValid()) {
        // A later request replaces an earlier one. The index is persistent, so it follows its row
        // when rows are inserted or removed above it, and turns invalid if the row itself goes.
        m_scrollOnShow = index;
    }
}

void CPlaylistDlg::showEvent(QShowEvent* event) {
    CCompanionWindow::showEvent(event);
    if (m_scrollOnShow.isValid()) {
        m_list->scrollTo(m_scrollOnShow);
    }
    // Cleared once used, or the next showing would jump back to an old entry.
    m_scrollOnShow = QPersistentModelIndex();
}

void CPlaylistDlg::OnListSelectionChanged() {
    // With nothing selected the selected index keeps its value.
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        m_forwarding = true;
        // The flag is up just for this call, so a SelectionChanged emitted from within Select is
        // ignored by the handler set in the constructor.
        m_session.Select(selected.constLast().row());
        m_forwarding = false;
    }
}

void CPlaylistDlg::ShowRefusal(QWidget* parent, const QList<QByteArray>& tooLong) {
    if (tooLong.isEmpty()) {
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, CPlayerSession::Title,
                                CPlayerSession::RefusalText(tooLong), QMessageBox::Ok, parent);
    // open() returns at once, so the box must outlive this function; it deletes itself when
    // closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CPlaylistDlg::TakeFiles(const QList<QByteArray>& paths) {
    ShowRefusal(this, m_session.AddFiles(paths).tooLong);
}

void CPlaylistDlg::BeginDrag(int origin) {
    // A row without an entry starts no drag, and m_dragOrigin stays -1, which makes DragOver and
    // EndDrag do nothing.
    if (!m_session.Model().Playlist().Entry(origin)) {
        return;
    }
    // The list already has the pointer: Qt keeps sending it the moves of a pressed button.
    m_dragOrigin = m_dragPosition = origin;
}

void CPlaylistDlg::DragOver(int target) {
    if (m_dragOrigin < 0) {
        return;
    }
    const int count = m_session.Model().EntryCount();
    CPlaylistModel& rows = m_session.PlaylistRows();
    // Near an edge the list scrolls on, two rows ahead of the pointer.
    if (m_dragPosition < target && target + 1 <= count) {
        // With 10 entries, moving down to row 5 brings row 7 into view; at row 9 the bound keeps
        // it at 9. The upward branch mirrors this, stopping at row 0.
        m_list->scrollTo(rows.index(std::min(target + 2, count - 1)));
    } else if (m_dragPosition > target && target - 1 >= 0) {
        m_list->scrollTo(rows.index(std::max(target - 2, 0)));
    }
    // Over empty space indexAt gives row -1, so the last exchange stays shown until the pointer
    // reaches another row.
    if (target == m_dragPosition || target < 0 || target >= count) {
        return;
    }
    // Undo the exchange shown so far, then show the one under the pointer.
    m_session.ExchangeEntries(m_dragOrigin, m_dragPosition);
    // Say entry 2 is dragged and shows at 4. Moving to 5 first exchanges 2 and 4 again, which
    // restores the order, then exchanges 2 and 5. Without the undo, entry 4 would stay displaced
    // and the drag would shuffle every row it crossed.
    m_session.ExchangeEntries(m_dragOrigin, target);
    m_dragPosition = target;
    // The highlight follows the dragged entry to its new row, while the current index goes back to
    // the origin. NoUpdate keeps that second call from altering the selection.
    m_list->selectionModel()->select(rows.index(target), QItemSelectionModel::ClearAndSelect);
    m_list->selectionModel()->setCurrentIndex(rows.index(m_dragOrigin),
                                              QItemSelectionModel::NoUpdate);
}

void CPlaylistDlg::EndDrag() {
    if (m_dragOrigin < 0) {
        return;
    }
    // The drag is over before the selection is forwarded, so IsDraggingEntry() is already false
    // for whatever reacts to it.
    m_dragOrigin = m_dragPosition = -1;
    OnListSelectionChanged();
}

bool CPlaylistDlg::OnListMouse(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            m_pressAt = at;
            m_pressedRow = m_list->indexAt(at).row();
        }
        // The press is only noted; the list still handles it and selects the row.
        return false;
    case QEvent::MouseMove:
        if (!(mouse->buttons() & Qt::LeftButton)) {
            return false;
        }
        // A press becomes a drag only after the pointer has travelled Qt's drag distance, so a
        // slightly shaky click or double click moves nothing.
        if (m_dragOrigin < 0 && m_pressedRow >= 0 &&
            (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            BeginDrag(m_pressedRow);
        }
        if (m_dragOrigin >= 0) {
            DragOver(m_list->indexAt(at).row());
            // Moves are withheld from the list during a drag, or it would change the selection by
            // itself as the pointer crosses rows.
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_pressedRow = -1;
        if (m_dragOrigin >= 0 && mouse->button() == Qt::LeftButton) {
            EndDrag();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CPlaylistDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_session.RemoveSelected();
        return true;
    }
    if (watched == m_list->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease)) {
        return OnListMouse(event);
    }
    return CCompanionWindow::eventFilter(watched, event);
}

QList<QByteArray> CPlaylistDlg::DroppedPaths(const QMimeData* data) {
    QList<QByteArray> paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            // Links that are not local files are skipped, so a mixed drop still adds its files.
            paths.append(LocalPathOfUrl(url));
        }
    }
    return paths;
}

QList<QByteArray> CPlaylistDlg::ChooseFiles(QWidget* parent) {
    CFileOpenDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("mp3"));
    // Names are matched without regard to case, as on the system the files come from.
    dialog.setNameFilters(
        {QStringLiteral("MP3 Files (*.mp3 *.mp2 *.mp1 *.mpg *.MP3 *.MP2 *.MP1 *.MPG)"),
         QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.ChosenPaths();
}

void CPlaylistDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CPlaylistDlg::dropEvent(QDropEvent* event) {
    TakeFiles(DroppedPaths(event->mimeData()));
    event->acceptProposedAction();
}
