/*
 * Fills four one-pixel strips inside the rectangle; no pen is used, so the one set on the painter
 * neither matters nor changes.
 */
#include "widgets/Draw3dRect.h"

#include <QPainter>

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight) {
    const int x = rect.left(), y = rect.top(), cx = rect.width(), cy = rect.height();
    painter.fillRect(x, y, cx - 1, 1, topLeft);
    painter.fillRect(x, y, 1, cy - 1, topLeft);
    painter.fillRect(x + cx - 1, y, 1, cy, bottomRight);
    painter.fillRect(x, y + cy - 1, cx, 1, bottomRight);
}
