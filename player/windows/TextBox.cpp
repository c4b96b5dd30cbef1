#include "player/windows/TextBox.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

void FitTextToBox(QLabel* label) {
    // A pixel short of the box: a scaled screen rounds a line's height up as often as down.
    const qreal room = label->height() - 1;
    QFont font = label->font();
    const int largest = label->height();
    // The largest size from the box's height down to 6 whose line fits. Every size measured
    // loads a font of its own, so the first guess is the line's height scaled to the room (a
    // line grows about in step with the size), and the sizes next to it settle the answer.
    const auto fits = [&](int size) {
        font.setPixelSize(size);
        return QFontMetricsF(font).height() <= room;
    };
    font.setPixelSize(largest);
    const qreal full = QFontMetricsF(font).height();
    int size = largest;
    if (full > room && largest > 6) {
        size = std::clamp(static_cast<int>(std::floor(largest * room / full)), 6, largest - 1);
        if (fits(size)) {
            while (size + 1 < largest && fits(size + 1)) {
                ++size;
            }
        } else {
            while (size > 6 && !fits(size - 1)) {
                --size;
            }
            size = std::max(6, size - 1);
        }
    }
    font.setPixelSize(size);
    label->setFont(font);
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}
