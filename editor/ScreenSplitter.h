#pragma once
// The main frame's static splitter: one row of panes side by side, where a pane can hold several
// views of which one is shown. The divider cannot be dragged and never shows a split cursor.

#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class CFormView;

class CScreenSplitter : public QWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<CFormView*()>;

    static constexpr int Border = 2;  // sunken edge round each pane
    static constexpr int Divider = 3; // bar between two panes' edges

    explicit CScreenSplitter(QWidget* parent = nullptr);

    // Sets up rows x columns empty panes; only one row is laid out side by side.
    bool CreateStatic(int rows, int columns);
    // Puts a view in an empty pane; the size's width is the pane's column width.
    bool CreateView(int row, int column, const ViewFactory& make, const QSize& size);
    // Adds another view to a pane and shows it: its id, or -1 when the view could not be made
    // (the view shown before then stays shown).
    int AddView(int row, int column, const ViewFactory& make);
    // Shows the view with this id in its pane instead of the one there: false for unknown ids.
    bool ShowView(int id);

    CFormView* View(int id) const;
    // The id of the view shown at a position, or -1.
    int ShownId(int row, int column) const;
    // The view that fills a pane now (made by CreateView or shown by ShowView), or null.
    CFormView* Pane(int row, int column) const;
    QRect PaneRect(int row, int column) const;
    void RecalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static int Position(int row, int column) { return (row & 0xffff) | (column << 16); }
    void HideView(int id);
    void ShowViewAt(int id, int position);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_columnWidths;
    std::map<int, CFormView*> m_panes; // position -> view filling that pane
    int m_nextId = 1;
    std::map<int, int> m_idToPosition;    // view id -> position
    std::map<int, int> m_shownAt;         // position -> id of the view shown there
    std::map<int, CFormView*> m_idToView; // view id -> view
};
