#pragma once
// The flat owner-drawn push button of every editor screen and player window: an icon and its
// caption, a thin raised frame while the pointer is over it, a sunken frame and a one-pixel shift
// of the content while pressed, and an optional second icon for the hover state.

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

class CIconButton : public QPushButton {
    Q_OBJECT
public:
    enum Result { Ok = 0, BadIcon = 1, BadAlign = 4 };
    enum Align { IconLeft = 0, IconAbove = 1, IconRight = 2 };

    explicit CIconButton(QWidget* parent = nullptr);

    // Where icon resources by number live, e.g. ":/editor/icon/" (set once per program).
    static void SetIconPrefix(const QString& prefix);
    // Loads an icon resource, a PNG picture with its "@2x" and "@3x" twins where they exist, at
    // its own size; null icon and empty size when it cannot be read.
    static QIcon LoadIcon(const QString& path, QSize* size);

    // Hover icon and normal icon by resource number (normal 0: none), by path, or as icons.
    // Reports BadIcon, with every icon dropped, when an icon's size cannot be read.
    int SetIcons(int hoverId, int normalId);
    int SetIcons(const QString& hoverPath, const QString& normalPath);
    int SetIcons(const QIcon& hover, const QIcon& normal);
    int SetAlign(int align, bool repaint = true);
    void SetDrawBorder(bool draw, bool repaint = true);
    // Draws the parent's look under the button instead of the face colour; the look is captured
    // at the next drawing and again after a change of the system colours.
    void SetTransparent(bool repaint = true);
    // A thin sunken edge round the button (the template's static-edge style).
    void SetStaticEdge(bool edge);

    bool IsHovering() const { return m_hover; }
    bool IsTransparent() const { return m_transparent; }
    int Alignment() const { return m_align; }
    QSize HoverIconSize() const { return m_hoverSize; }
    QSize NormalIconSize() const { return m_normalSize; }

    // Where the icon and the caption go for the given state, in the button's drawing rectangle.
    // Returns the icon's top-left corner (invalid when there is no icon) and sets the caption
    // rectangle.
    QPoint IconPlace(const QRect& item, bool pressed, QRect* caption) const;

protected:
    virtual void OnDrawBackground(QPainter& painter, const QRect& rect);
    virtual void OnDrawBorder(QPainter& painter, const QRect& rect);

    bool IsPressed() const { return m_pressed; }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void EndHover();
    void DrawTransparentBackground(QPainter& painter);
    const QIcon& CurrentIcon(QSize* size) const;

    bool m_flat = true;
    bool m_hover = false;
    bool m_transparent = false;
    bool m_pressed = false;
    bool m_disabled = false;
    int m_align = IconLeft;
    bool m_drawBorder = true;
    bool m_staticEdge = false;
    QPixmap m_savedBackground;
    QIcon m_hoverIcon;
    QSize m_hoverSize;
    QIcon m_normalIcon;
    QSize m_normalSize;
};
