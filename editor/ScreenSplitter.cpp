/*
 * Lays form views out in columns and lets one pane hold several views, one of them shown.
 * CreateStatic has to come first, since every row and column check fails while the counts are 0.
 * CreateView fills a pane and sets its column's width; AddView puts further views there under ids
 * that ShowView switches between. m_panes says what fills each pane and drives RecalcLayout, while
 * the id maps know only views from AddView. PaneRect is the one source of geometry for both layout
 * and painting.
 */
#include "editor/ScreenSplitter.h"

#include "editor/FormView.h"
#include "widgets/Draw3dRect.h"

#include <QGuiApplication>
#include <QPainter>

CScreenSplitter::CScreenSplitter(QWidget* parent) : QWidget(parent) {}

bool CScreenSplitter::CreateStatic(int rows, int columns) {
    if (rows < 1 || columns < 1 || m_rows != 0) {
        return false;
    }
    m_rows = rows;
    m_columns = columns;
    m_columnWidths.assign(static_cast<size_t>(columns), 0);
    return true;
}

bool CScreenSplitter::CreateView(int row, int column, const ViewFactory& make, const QSize& size) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns ||
        m_panes.count(Position(row, column))) {
        return false;
    }
    CFormView* view = make();
    if (!view || !view->Create(this)) {
        // Deleting null does nothing, so one branch serves a factory that made nothing and a view
        // that failed to create itself.
        delete view;
        return false;
    }
    m_columnWidths[static_cast<size_t>(column)] = size.width();
    m_panes[Position(row, column)] = view;
    view->show();
    RecalcLayout();
    return true;
}

int CScreenSplitter::AddView(int row, int column, const ViewFactory& make) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
        return -1;
    }
    const int position = Position(row, column);
    const int previous = ShownId(row, column);
    if (previous != -1) {
        HideView(previous);
    }
    CFormView* view = make();
    if (!view || !view->Create(this)) {
        delete view;
        // The old view was hidden before the factory ran, so a failure has to put it back.
        if (previous != -1) {
            ShowViewAt(previous, position);
        }
        return -1;
    }
    const int id = m_nextId;
    m_idToPosition[id] = position;
    m_idToView[id] = view;
    view->setGeometry(0, 0, 10, 10);
    ShowViewAt(id, position);
    RecalcLayout();
    repaint();
    // Ids start at 1 and advance only after success, so a failed call uses up no id and -1 can
    // never name a view.
    ++m_nextId;
    return id;
}

bool CScreenSplitter::ShowView(int id) {
    const auto found = m_idToPosition.find(id);
    if (found == m_idToPosition.end()) {
        return false;
    }
    const int position = found->second;
    const auto shown = m_shownAt.find(position);
    if (shown != m_shownAt.end()) {
        HideView(shown->second);
    }
    ShowViewAt(id, position);
    RecalcLayout();
    return true;
}

// The id must be known, because operator[] would add a null view for a new one. The view stays in
// m_idToView, so it can be shown again, but leaves m_panes, so RecalcLayout passes it over while
// hidden.
void CScreenSplitter::HideView(int id) {
    CFormView* view = m_idToView[id];
    const int position = m_idToPosition[id];
    view->hide();
    m_shownAt.erase(position);
    m_panes.erase(position);
}

void CScreenSplitter::ShowViewAt(int id, int position) {
    CFormView* view = m_idToView[id];
    m_shownAt[position] = id;
    m_panes[position] = view;
    view->show();
}

CFormView* CScreenSplitter::View(int id) const {
    const auto found = m_idToView.find(id);
    return found == m_idToView.end() ? nullptr : found->second;
}

int CScreenSplitter::ShownId(int row, int column) const {
    const auto found = m_shownAt.find(Position(row, column));
    return found == m_shownAt.end() ? -1 : found->second;
}

CFormView* CScreenSplitter::Pane(int row, int column) const {
    const auto found = m_panes.find(Position(row, column));
    return found == m_panes.end() ? nullptr : found->second;
}

QRect CScreenSplitter::PaneRect(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) {
        return QRect();
    }
    // Every column keeps its width except the last, which takes what is left.
    int x = Border;
    for (int c = 0; c < column; ++c) {
        x += m_columnWidths[static_cast<size_t>(c)] + 2 * Border + Divider;
    }
    // With a first column 100 wide, column 1 starts at 2 + 100 + 4 + 3 = 109; as the last column
    // of a splitter 400 wide it gets 400 - 109 - 2 = 289.
    const int width = column == m_columns - 1 ? std::max(0, this->width() - x - Border)
                                              : m_columnWidths[static_cast<size_t>(column)];
    const int rowHeight = (height() - m_rows * 2 * Border) / m_rows;
    return QRect(x, Border + row * (rowHeight + 2 * Border), width, std::max(0, rowHeight));
}

void CScreenSplitter::RecalcLayout() {
    for (const auto& [position, view] : m_panes) {
        // Undoes Position: row 0, column 1 is stored as 65536, which splits back into 0 and 1.
        view->setGeometry(PaneRect(position & 0xffff, position >> 16));
    }
    update();
}

void CScreenSplitter::resizeEvent(QResizeEvent*) {
    RecalcLayout();
}

void CScreenSplitter::paintEvent(QPaintEvent*) {
    // Face-coloured bars between panes and a sunken two-pixel edge round each pane.
    QPainter painter(this);
    const QPalette colours = QGuiApplication::palette();
    painter.fillRect(rect(), colours.color(QPalette::Button));
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 0; column < m_columns; ++column) {
            const QRect outer = PaneRect(row, column).adjusted(-2, -2, 2, 2);
            Draw3dRect(painter, outer, colours.color(QPalette::Dark),
                       colours.color(QPalette::Light));
            Draw3dRect(painter, outer.adjusted(1, 1, -1, -1), colours.color(QPalette::Shadow),
                       colours.color(QPalette::Midlight));
        }
    }
}
