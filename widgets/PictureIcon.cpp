/*
 * An icon engine that serves one picture from up to three files of rising density. Make counts the
 * files, and paint turns the logical rectangle into device pixels and asks pixmap for that size.
 * pixmap picks the file through ScaleFor, reads it at first use and keeps it in m_pictures;
 * shrunken and non-normal versions go to the shared QPixmapCache.
 */
#include "widgets/PictureIcon.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace {

// The suffix follows the whole name, extension included: "a.png" at scale 2 is "a.png@2x".
QString TwinPath(const QString& path, int scale) {
    return scale == 1 ? path : path + QStringLiteral("@%1x").arg(scale);
}

} // namespace

QIcon CPictureIcon::Make(const QString& path, QSize own, const char* format) {
    if (own.isEmpty()) {
        return QIcon();
    }
    int scales = 1;
    // Counting stops at the first gap, so an "@3x" file without an "@2x" one is not used.
    while (scales < 3 && QFile::exists(TwinPath(path, scales + 1))) {
        ++scales;
    }
    return QIcon(new CPictureIcon(path, own, format, scales));
}

CPictureIcon::CPictureIcon(const QString& path, QSize own, const char* format, int scales)
    : m_path(path), m_own(own), m_format(format), m_scales(scales) {}

// The smallest scale that covers the size, or the largest there is. With a 16 by 16 picture and
// three scales, 24 by 24 gives 2 and 100 by 100 gives 3.
int CPictureIcon::ScaleFor(QSize size) const {
    int scale = 1;
    while (scale < m_scales &&
           (m_own.width() * scale < size.width() || m_own.height() * scale < size.height())) {
        ++scale;
    }
    return scale;
}

QSize CPictureIcon::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    // Shrinks to fit but never enlarges: in that example 24 by 24 stays 24 by 24, while 100 by 100
    // yields 48 by 48.
    QSize actual = m_own * ScaleFor(size);
    if (actual.width() > size.width() || actual.height() > size.height()) {
        actual.scale(size, Qt::KeepAspectRatio);
    }
    return actual;
}

QPixmap CPictureIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const int scale = ScaleFor(size);
    QPixmap& picture = m_pictures[scale - 1];
    // A failed read leaves the slot null, so the next call tries the file again.
    if (picture.isNull() && (picture = Read(TwinPath(m_path, scale), m_format)).isNull()) {
        return QPixmap();
    }
    const QSize actual = actualSize(size, mode, state);
    if (picture.size() == actual && mode == QIcon::Normal) {
        return picture;
    }
    // cacheKey tells apart pictures of different icons that share a size and mode.
    const QString key = QStringLiteral("vox_icon_%1_%2_%3x%4")
                            .arg(picture.cacheKey())
                            .arg(int(mode))
                            .arg(actual.width())
                            .arg(actual.height());
    QPixmap made;
    if (QPixmapCache::find(key, &made)) {
        return made;
    }
    made = picture.size() == actual
               ? picture
               : picture.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (mode != QIcon::Normal) {
        QStyleOption option;
        option.palette = QApplication::palette();
        made = QApplication::style()->generatedIconPixmap(mode, made, &option);
    }
    QPixmapCache::insert(key, made);
    return made;
}

void CPictureIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                         QIcon::State state) {
    const QPaintDevice* device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
}

QList<QSize> CPictureIcon::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    // The plain size must come first, as CIconButton::SetIcons takes the first entry for the size
    // to draw.
    for (int scale = 1; scale <= m_scales; ++scale) {
        sizes.append(m_own * scale);
    }
    return sizes;
}

QPixmap CPictureIcon::Read(const QString& path, const char* format) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIconEngine* CPictureIcon::clone() const {
    return new CPictureIcon(*this);
}
