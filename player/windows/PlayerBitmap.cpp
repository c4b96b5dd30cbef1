/*
 * Serves bitmaps from Qt's application-wide pixmap cache, reading the resource on a miss.
 */
#include "player/windows/PlayerBitmap.h"

#include "widgets/PictureIcon.h"

#include <QPixmapCache>

QPixmap PlayerBitmap(int number, qreal devicePixelRatio) {
    const bool dense = devicePixelRatio > 1.0;
    const QString path = QStringLiteral(":/player/bitmap/%1%2").arg(number).arg(dense ? "@2x" : "");
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap) &&
        !(pixmap = CPictureIcon::Read(path, "png")).isNull()) {
        // Set before the insert, since a later hit returns the pixmap as cached; a failed read is
        // not cached.
        pixmap.setDevicePixelRatio(dense ? 2.0 : 1.0);
        QPixmapCache::insert(path, pixmap);
    }
    return pixmap;
}
