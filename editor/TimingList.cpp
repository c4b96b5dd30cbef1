#include "editor/TimingList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

constexpr int kRowHeight = 18;
constexpr int kImageWidth = 10;
constexpr int kClockWidth = 56;

// How a row looks: light blue text, the start centred behind a blank image, 18 pixels high; the
// row that plays now in bold.
class CRowLook : public QStyledItemDelegate {
public:
    explicit CRowLook(CTimingList* list) : QStyledItemDelegate(list), m_list(list) {
        // Bitmap 133 is entirely the transparent colour; its first image only makes room.
        const QImage strip(QStringLiteral(":/editor/bitmap/133"));
        QImage image(kImageWidth, strip.isNull() ? kRowHeight : strip.height(),
                     QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        m_blank = QIcon(QPixmap::fromImage(image));
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool start = index.column() == CTimingListModel::StartColumn;
        option->palette.setColor(QPalette::Text, QColor(128, 128, 255));
        option->displayAlignment =
            (index.column() == CTimingListModel::TextColumn ? Qt::AlignLeft : Qt::AlignHCenter) |
            Qt::AlignVCenter;
        if (index.row() == m_list->PlayingRow()) {
            option->font.setBold(true);
        }
        if (start) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->icon = m_blank;
            option->decorationSize = QSize(kImageWidth, kRowHeight);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight);
    }

private:
    CTimingList* m_list;
    QIcon m_blank;
};

} // namespace

CTimingList::CTimingList(CTimingListModel& rows, QWidget* parent)
    : QTreeView(parent), m_rows(rows) {
    setModel(&m_rows);
    setItemDelegate(new CRowLook(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(10, 18));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click selects first and then announces the focus (mousePressEvent), so the list takes the
    // focus only from the keyboard.
    setFocusPolicy(Qt::TabFocus);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->resizeSection(CTimingListModel::StartColumn, 80);
    // The minutes-and-seconds column takes its width from the lyric column, so the three
    // columns span what the start and lyric columns always did and the list never scrolls
    // sideways.
    header()->resizeSection(CTimingListModel::TextColumn, 367 - kClockWidth);
    // It stands right beside the start it shows.
    header()->resizeSection(CTimingListModel::ClockColumn, kClockWidth);
    header()->moveSection(CTimingListModel::ClockColumn, CTimingListModel::TextColumn);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CTimingList::SelectionChanged);
}

int CTimingList::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CTimingList::SelectRow(int row, bool focus) {
    if (row < 0 || row >= m_rows.Count()) {
        return;
    }
    const QModelIndex index = m_rows.index(row, 0);
    const auto command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (focus) {
        selectionModel()->setCurrentIndex(index, command);
    } else {
        selectionModel()->select(index, command);
    }
}

void CTimingList::ClearSelection() {
    selectionModel()->clearSelection();
}

void CTimingList::EnsureVisible(int row) {
    row = std::min(row, m_rows.Count() - 1);
    if (row >= 0) {
        scrollTo(m_rows.index(row, 0));
    }
}

void CTimingList::SetPlayingRow(int row) {
    if (row == m_playingRow) {
        return;
    }
    const int before = m_playingRow;
    m_playingRow = row;
    UpdateRow(before);
    UpdateRow(row);
}

void CTimingList::UpdateRow(int row) {
    if (row >= 0 && row < m_rows.Count()) {
        const QRect first = visualRect(m_rows.index(row, 0));
        viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
    }
}

void CTimingList::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    emit TakesFocus();
}

void CTimingList::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit TakesFocus();
    }
}
