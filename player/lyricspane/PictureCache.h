#pragma once
// Decoded pictures of the Skins folder, kept between pages: a skin's background is decoded once,
// not at every line. A picture is decoded again when its file changes (size or time), and the
// cache is emptied when it holds more than a bound, so hostile pages cannot grow it without end.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

class CPictureCache {
public:
    // The picture of an allowed, canonical path; a null image when it cannot be read or decoded.
    QImage Picture(const QString& path);
    // A picture at another size, smoothly scaled; the last few kept, as a skin draws its
    // pictures at the same sizes line after line.
    QImage Scaled(const QImage& picture, QSize size);

    // Largest file read as a picture, and the most decoded bytes kept.
    static constexpr qint64 MaxFileBytes = qint64{16} << 20;
    static constexpr qint64 MaxKeptBytes = qint64{64} << 20;

private:
    struct CEntry {
        qint64 size = -1;
        QDateTime modified;
        QImage picture;
    };
    QHash<QString, CEntry> m_entries;
    qint64 m_keptBytes = 0;
    QHash<QString, QImage> m_scaled;
};
