/*
 * Paints behind a button's icon the piece of the window's bitmap that the button covers.
 */
#include "player/windows/SkinButton.h"

#include "player/windows/PlayerBitmap.h"

#include <QPainter>

CSkinButton::CSkinButton(int backgroundBitmap, QWidget* parent)
    : CIconButton(parent), m_background(backgroundBitmap) {}

void CSkinButton::OnDrawBackground(QPainter& painter, const QRect& rect) {
    const QPixmap skin = PlayerBitmap(m_background, painter.device()->devicePixelRatioF());
    const qreal ratio = skin.devicePixelRatio();
    // pos() shifts the rectangle into the parent's coordinates and ratio into bitmap pixels: at
    // ratio 2, the corner of a button at (7, 355) reads from (14, 710).
    const QRectF source(QRectF(rect.translated(pos())).topLeft() * ratio,
                        QSizeF(rect.size()) * ratio);
    painter.drawPixmap(QRectF(rect), skin, source);
}
