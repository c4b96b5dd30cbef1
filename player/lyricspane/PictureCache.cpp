/*
 * Looks pictures up by path, decoding on a miss and remembering failures as null images. Each
 * entry carries the page that last used it: MakeRoom drops only pictures of other pages, so the
 * current page's stay. m_keptBytes must follow every insertion and removal in m_entries. Scaled
 * copies live in a table of their own, bounded by their count and not by m_keptBytes.
 */
#include "player/lyricspane/PictureCache.h"

#include "platform/CheckedFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

QImage CPictureCache::Picture(const QString& path) {
    const QFileInfo info(path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const auto found = m_entries.find(path);
    if (found != m_entries.end()) {
        // A picture refused for room counts as a hit only on the page that refused it; a failed
        // decode is a hit until the file changes.
        if (found->size == size && found->modified == modified &&
            (!found->refusedForRoom || found->page == m_page)) {
            found->page = m_page;
            return found->picture;
        }
        m_keptBytes -= found->picture.sizeInBytes();
        m_entries.erase(found);
    }
    CEntry entry{size, modified, QImage(), m_page, false};
    // Read through the checked reader: a FIFO or a device never stalls the pane.
    std::optional<QByteArray> bytes = ReadRegularFile(QFile::encodeName(path), MaxFileBytes);
    if (bytes) {
        QBuffer buffer(&*bytes);
        // Read as its name's suffix says first: guessing the format loads every image format
        // plugin there is. Another content is still recognised.
        QImageReader named(&buffer, info.suffix().toLatin1());
        named.setAutoDetectImageFormat(false);
        QImageReader guessed;
        QImageReader* reader = &named;
        if (!named.canRead()) {
            // The test may have moved the buffer, and guessing needs the first bytes.
            buffer.seek(0);
            guessed.setDevice(&buffer);
            reader = &guessed;
        }
        reader->setAllocationLimit(int(MaxPictureBytes >> 20));
        const QSize pixels = reader->size();
        // Widened before multiplying, as int could overflow. 2048 x 2048 x 4 is exactly the 16 MiB
        // allowed; one more row is refused.
        const qint64 decoded = qint64(pixels.width()) * pixels.height() * 4;
        if (pixels.isValid() && !pixels.isEmpty() && decoded <= MaxPictureBytes) {
            // Room is made before decoding, at the four bytes a pixel the converted picture will
            // take.
            if (!MakeRoom(decoded)) {
                entry.refusedForRoom = true;
            } else if (reader->read(&entry.picture)) {
                // Drawn often, decoded once: in the painter's fastest format.
                entry.picture = entry.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            }
        }
    }
    m_keptBytes += entry.picture.sizeInBytes();
    m_entries.insert(path, entry);
    return entry.picture;
}

bool CPictureCache::MakeRoom(qint64 bytes) {
    for (auto it = m_entries.begin(); it != m_entries.end() && m_keptBytes + bytes > m_maxKept;) {
        // Null pictures are passed over: dropping them frees nothing and would forget a failure.
        if (it->page != m_page && !it->picture.isNull()) {
            m_keptBytes -= it->picture.sizeInBytes();
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    return m_keptBytes + bytes <= m_maxKept;
}

QImage CPictureCache::Scaled(const QImage& picture, QSize size) {
    if (picture.size() == size) {
        return picture;
    }
    // Sizes far larger than the pane are not drawn: a hostile size costs nothing.
    if (size.isEmpty() || qint64(size.width()) * size.height() > m_maxKept / 16) {
        return QImage();
    }
    // The cache key differs for a picture decoded anew, so a changed file never gets its old
    // scaled copy.
    const QString key =
        QStringLiteral("%1 %2 %3").arg(picture.cacheKey()).arg(size.width()).arg(size.height());
    const auto found = m_scaled.constFind(key);
    if (found != m_scaled.constEnd()) {
        return *found;
    }
    if (m_scaled.size() >= 8) {
        m_scaled.clear();
    }
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_scaled.insert(key, scaled);
    return scaled;
}
