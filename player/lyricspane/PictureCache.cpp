#include "player/lyricspane/PictureCache.h"

#include "platform/CheckedFile.h"

#include <QFile>
#include <QFileInfo>

QImage CPictureCache::Picture(const QString& path) {
    const QFileInfo info(path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const auto found = m_entries.constFind(path);
    if (found != m_entries.constEnd() && found->size == size && found->modified == modified) {
        return found->picture;
    }
    // Read through the checked reader: a FIFO or a device never stalls the pane.
    const std::optional<QByteArray> bytes = ReadRegularFile(QFile::encodeName(path), MaxFileBytes);
    QImage picture;
    if (bytes) {
        picture.loadFromData(*bytes);
        // Drawn often, decoded once: in the painter's fastest format.
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (found != m_entries.constEnd()) {
        m_keptBytes -= found->picture.sizeInBytes();
    }
    if (m_keptBytes + picture.sizeInBytes() > MaxKeptBytes) {
        m_entries.clear();
        m_keptBytes = 0;
    }
    m_entries.insert(path, CEntry{size, modified, picture});
    m_keptBytes += picture.sizeInBytes();
    return picture;
}

QImage CPictureCache::Scaled(const QImage& picture, QSize size) {
    if (picture.size() == size) {
        return picture;
    }
    // Sizes far larger than the pane are not drawn: a hostile size costs nothing.
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaxKeptBytes / 16) {
        return QImage();
    }
    const QString key =
        QStringLiteral("%1 %2 %3").arg(picture.cacheKey()).arg(size.width()).arg(size.height());
    const auto found = m_scaled.constFind(key);
    if (found != m_scaled.constEnd()) {
        return *found;
    }
    if (m_scaled.size() >= 8) {
        m_scaled.clear();
    }
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_scaled.insert(key, scaled);
    return scaled;
}
