#include "player/windows/TextBox.h"

#include <QFontMetricsF>
#include <QLabel>

void FitTextToBox(QLabel* label) {
    // A pixel short of the box: a scaled screen rounds a line's height up as often as down.
    const qreal room = label->height() - 1;
    QFont font = label->font();
    int size = label->height();
    font.setPixelSize(size);
    while (size > 6 && QFontMetricsF(font).height() > room) {
        font.setPixelSize(--size);
    }
    label->setFont(font);
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}
