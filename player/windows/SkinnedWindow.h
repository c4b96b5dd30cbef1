#pragma once
// What every player window shares: a caption-less window painted with its background bitmap, and
// a left-button press on the background that moves the window: on X11 the window follows the
// pointer (its docked windows with it, at every step), on Wayland the compositor moves it.

#include <QWidget>

class CIconButton;

class CSkinnedWindow : public QWidget {
public:
    CSkinnedWindow(int backgroundBitmap, QSize size, QWidget* owner, Qt::WindowFlags flags);

    bool IsDragging() const { return m_dragging; }

protected:
    // A hover button of this window at a pixel place: no border, the skin round its icon, found
    // by its id. `name` is what it does (with its key, if it has one): the name a screen reader
    // says and the tooltip.
    CIconButton* AddButton(int id, QRect place, int hoverIcon, int normalIcon, const QString& name);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_background;
    bool m_dragging = false;
    QPoint m_grab; // pointer position relative to the window's corner while dragging
};
