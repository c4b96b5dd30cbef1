#pragma once
// The classic one-pixel 3-D rectangle of raised and sunken edges.

#include <QColor>
#include <QRect>

class QPainter;

// Top and left lines in one colour, right and bottom lines in the other; the top-right and
// bottom-left corner pixels take the second colour.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight);
