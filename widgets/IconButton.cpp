/*
 * Draws a push button from its pressed, hover and enabled state. Mouse, leave and focus events
 * keep m_hover up to date and ask for a repaint; paintEvent takes the pressed state from Qt, then
 * paints background, frame, icon and caption in that order. CurrentIcon picks the icon for the
 * state and IconPlace shares the room between it and the caption, so both must see the same state
 * within one drawing. In transparent mode the background is a saved picture of the parent, and a
 * null pixmap means it has to be captured again.
 */
#include "widgets/IconButton.h"

#include "widgets/Draw3dRect.h"
#include "widgets/PictureIcon.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Shared by all buttons and built at the first call. SetIcons by number reads it when called, so a
// later prefix leaves icons already loaded as they are.
QString& IconPrefix() {
    static QString prefix;
    return prefix;
}

QPalette SystemColours() {
    return QGuiApplication::palette();
}

} // namespace

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) {
    // Without tracking, move events arrive only while a mouse button is held, and the pointer
    // alone would not light the button.
    setMouseTracking(true);
    setAutoDefault(false);
}

void CIconButton::SetIconPrefix(const QString& prefix) {
    IconPrefix() = prefix;
}

QIcon CIconButton::LoadIcon(const QString& path, QSize* size) {
    *size = QSize();
    // A PNG picture with its denser twins, decoded as a screen needs them: its header gives the
    // size. Read as PNG, so that no other format's reader is loaded to guess it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QIcon();
    }
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize own = reader.canRead() ? reader.size() : QSize();
    // A file that is not a PNG also ends here, with *size still empty.
    if (own.isEmpty()) {
        return QIcon();
    }
    *size = own;
    return CPictureIcon::Make(path, own, "png");
}

int CIconButton::SetIcons(int hoverId, int normalId) {
    const QString hover = IconPrefix() + QString::number(hoverId);
    // Number 0 becomes an empty path, which the overload below takes as "no normal icon". The
    // hover number has no such value: 0 is looked up like any other.
    const QString normal = normalId == 0 ? QString() : IconPrefix() + QString::number(normalId);
    return SetIcons(hover, normal);
}

int CIconButton::SetIcons(const QString& hoverPath, const QString& normalPath) {
    QSize hoverSize, normalSize;
    const QIcon hover = LoadIcon(hoverPath, &hoverSize);
    const QIcon normal = normalPath.isEmpty() ? QIcon() : LoadIcon(normalPath, &normalSize);
    m_hoverIcon = QIcon();
    m_normalIcon = QIcon();
    m_hoverSize = m_normalSize = QSize();
    // A missing normal icon is an error only if a path was given. Both members are already
    // cleared, so a failure cannot leave one new icon beside an old one.
    if (hover.isNull() || (!normalPath.isEmpty() && normal.isNull())) {
        update();
        return BadIcon;
    }
    m_hoverIcon = hover;
    m_hoverSize = hoverSize;
    m_normalIcon = normal;
    m_normalSize = normalSize;
    update();
    return Ok;
}

int CIconButton::SetIcons(const QIcon& hover, const QIcon& normal) {
    // The first listed size counts as the icon's own. CPictureIcon lists its plain picture first,
    // so denser twins do not make the icon larger on the button. An icon that lists no sizes is
    // reported as BadIcon.
    const auto ownSize = [](const QIcon& icon) {
        const QList<QSize> sizes = icon.availableSizes();
        return sizes.isEmpty() ? QSize() : sizes.first();
    };
    m_hoverIcon = m_normalIcon = QIcon();
    m_hoverSize = ownSize(hover);
    m_normalSize = ownSize(normal);
    if (m_hoverSize.isEmpty() || (!normal.isNull() && m_normalSize.isEmpty())) {
        m_hoverSize = m_normalSize = QSize();
        update();
        return BadIcon;
    }
    m_hoverIcon = hover;
    m_normalIcon = normal;
    update();
    return Ok;
}

int CIconButton::SetAlign(int align, bool repaint) {
    // The test relies on the Align values being consecutive; a value outside them leaves the old
    // alignment in place.
    if (align < IconLeft || align > IconRight) {
        return BadAlign;
    }
    m_align = align;
    if (repaint) {
        update();
    }
    return Ok;
}

void CIconButton::SetDrawBorder(bool draw, bool repaint) {
    m_drawBorder = draw;
    if (repaint) {
        update();
    }
}

void CIconButton::SetTransparent(bool repaint) {
    m_transparent = true;
    // Dropping the picture makes a repeated call capture the parent afresh.
    m_savedBackground = QPixmap();
    if (repaint) {
        update();
    }
}

void CIconButton::SetStaticEdge(bool edge) {
    m_staticEdge = edge;
    update();
}

const QIcon& CIconButton::CurrentIcon(QSize* size) const {
    // With no normal icon, the hover icon serves every state.
    if (m_hover || m_pressed || m_normalIcon.isNull()) {
        *size = m_hoverSize;
        return m_hoverIcon;
    }
    *size = m_normalSize;
    return m_normalIcon;
}

// Starts from an icon centred in the item and moves it only when there is a caption to make room
// for. In an item 100 by 30 at (0, 0), a 16 by 16 icon with IconLeft goes to (3, 7) and the
// caption's left edge moves to 19. Without an icon the caption keeps the whole item.
QPoint CIconButton::IconPlace(const QRect& item, bool pressed, QRect* caption) const {
    *caption = item;
    QSize size;
    const QIcon& icon = CurrentIcon(&size);
    if (icon.isNull()) {
        return QPoint();
    }
    const int w = size.width(), h = size.height();
    const bool hasCaption = !text().isEmpty();
    const int centredLeft = item.left() + (item.width() - w) / 2;
    const int centredTop = item.top() + (item.height() - h) / 2;
    QPoint place(centredLeft, centredTop);
    if (m_align == IconAbove) {
        if (hasCaption) {
            place.setY(3);
            caption->setTop(caption->top() + h);
        }
    } else if (hasCaption && m_align == IconLeft) {
        place.setX(item.left() + 3);
        caption->setLeft(caption->left() + w + 3);
    } else if (hasCaption) { // icon right of the caption
        place.setX(item.left() + item.width() - w - 3);
        caption->setRight(caption->right() - w - 3);
    }
    // Only the icon is shifted here; paintEvent moves the caption by the same pixel.
    if (pressed) {
        place += QPoint(1, 1);
    }
    return place;
}

void CIconButton::OnDrawBackground(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, SystemColours().color(QPalette::Button));
}

void CIconButton::OnDrawBorder(QPainter& painter, const QRect& rect) {
    const QPalette colours = SystemColours();
    const QColor shadow = colours.color(QPalette::Dark);
    const QColor highlight = colours.color(QPalette::Light);
    if (m_pressed) {
        Draw3dRect(painter, rect, shadow, highlight);
    } else {
        Draw3dRect(painter, rect, highlight, shadow);
    }
}

void CIconButton::DrawTransparentBackground(QPainter& painter) {
    QWidget* parent = parentWidget();
    if (m_savedBackground.isNull() && parent) {
        // The parent's own look under the button, without any of its children.
        const qreal ratio = devicePixelRatioF();
        // The pixmap is measured in device pixels: a button 80 by 24 at ratio 2 needs 160 by 48.
        // Setting the ratio on it keeps the drawing coordinates logical.
        QPixmap saved(size() * ratio);
        saved.setDevicePixelRatio(ratio);
        saved.fill(Qt::transparent);
        // geometry() is in the parent's coordinates and so selects the patch under the button.
        // DrawChildren is left out of the flags, since with it the parent would paint this button
        // too, from inside its own paintEvent.
        parent->render(&saved, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        m_savedBackground = saved;
    }
    painter.drawPixmap(0, 0, m_savedBackground);
}

void CIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect item = rect();
    if (m_staticEdge) {
        const QPalette colours = SystemColours();
        Draw3dRect(painter, item, colours.color(QPalette::Dark), colours.color(QPalette::Light));
        // The edge takes one pixel on each side. Moving the origin lets the rest draw from (0, 0)
        // again, in 78 by 22 for a button of 80 by 24.
        painter.translate(1, 1);
        item = QRect(0, 0, width() - 2, height() - 2);
        painter.setClipRect(item);
    }
    // Set before anything below is drawn, because OnDrawBorder and CurrentIcon read it.
    m_pressed = isDown();
    m_disabled = !isEnabled();

    if (m_transparent) {
        DrawTransparentBackground(painter);
    } else {
        OnDrawBackground(painter, item);
    }
    if (m_drawBorder && (m_pressed || m_hover)) {
        OnDrawBorder(painter, item);
    }

    QRect caption;
    const QPoint iconPlace = IconPlace(item, m_pressed, &caption);
    QSize iconSize;
    const QIcon& icon = CurrentIcon(&iconSize);
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(iconPlace, iconSize), Qt::AlignCenter,
                   m_disabled ? QIcon::Disabled : QIcon::Normal);
    }

    const QString label = text();
    if (!label.isEmpty()) {
        if (m_pressed) {
            caption.translate(1, 1);
        }
        const int flags = Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop;
        // The wrapped text is measured first and then centred as one block: 14 high in a caption
        // 30 high, it starts 8 below the top.
        QRect block = painter.fontMetrics().boundingRect(caption, flags, label);
        block.moveTo(caption.left() + (caption.width() - block.width()) / 2,
                     caption.top() + (caption.height() - block.height()) / 2);
        const QPalette colours = SystemColours();
        painter.setPen(colours.color(m_disabled ? QPalette::Disabled : QPalette::Active,
                                     QPalette::ButtonText));
        painter.drawText(block, flags, label);
    }
}

void CIconButton::mouseMoveEvent(QMouseEvent* event) {
    QPushButton::mouseMoveEvent(event);
    // A press that began elsewhere does not light the button.
    if ((event->buttons() & Qt::LeftButton) && !m_hover) {
        return;
    }
    // While the button is held down, moves keep coming from outside it, so the position is
    // checked. Hover also needs an active window of this program.
    const bool over = rect().contains(event->position().toPoint());
    if (over && QApplication::activeWindow() != nullptr) {
        if (!m_hover) {
            m_hover = true;
            update();
        }
    } else {
        EndHover();
    }
}

void CIconButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    EndHover();
}

void CIconButton::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    EndHover();
}

void CIconButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_savedBackground = QPixmap();
    }
}

bool CIconButton::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
        m_savedBackground = QPixmap();
    }
    return QPushButton::event(event);
}

void CIconButton::EndHover() {
    // Repaints only if hover was on, so leaving, losing focus and each move outside can all call
    // this without needless drawing.
    if (m_flat && m_hover) {
        m_hover = false;
        update();
    }
}
