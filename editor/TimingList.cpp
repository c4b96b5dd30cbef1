#include "editor/TimingList.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

CTimingList::CTimingList(QWidget* parent) : QTreeView(parent) {
    setModel(&m_rows);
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
    header()->resizeSection(0, 80);
    header()->resizeSection(1, 367);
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
