#pragma once
// Decoded pictures of the Skins folder, kept between pages: a skin's background is decoded once,
// not at every line. A picture is decoded again when its file changes (size or time). Hostile
// pages cannot grow the cache without end nor make it decode at every draw: a picture larger than
// a bound when decoded is never decoded (its size is read from its header first), the cache
// holds at most a bound, making room only with pictures the current page does not draw, and a
// picture that finds no room is drawn as nothing until the next page, not decoded again per draw.

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>

class CPictureCache {
public:
    // A new page: what the last page drew may make room for what this one draws.
    void StartPage() { ++m_page; }
    // The picture of an allowed, canonical path; a null image when it cannot be read or decoded,
    // or is refused.
    QImage Picture(const QString& path);
    // A picture at another size, smoothly scaled; the last few kept, as a skin draws its
    // pictures at the same sizes line after line.
    QImage Scaled(const QImage& picture, QSize size);

    // Largest file read as a picture, largest picture decoded (2048 x 2048 at four bytes a pixel;
    // a skin's pictures are the pane's size, 333 x 202), and the most decoded bytes kept.
    static constexpr qint64 MaxFileBytes = qint64{16} << 20;
    static constexpr qint64 MaxPictureBytes = qint64{16} << 20;
    static constexpr qint64 MaxKeptBytes = qint64{64} << 20;

    explicit CPictureCache(qint64 maxKeptBytes = MaxKeptBytes) : m_maxKept(maxKeptBytes) {}

private:
    struct CEntry {
        qint64 size = -1;
        QDateTime modified;
        QImage picture;
        quint64 page = 0;            // the last page that drew it
        bool refusedForRoom = false; // tried again on a later page
    };
    bool MakeRoom(qint64 bytes);

    qint64 m_maxKept;
    QHash<QString, CEntry> m_entries;
    qint64 m_keptBytes = 0;
    quint64 m_page = 0;
    QHash<QString, QImage> m_scaled;
};
