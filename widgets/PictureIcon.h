#pragma once
// An icon drawn from pictures made ahead at one, two and three times its size ("PATH",
// "PATH@2x", "PATH@3x"). A picture is decoded the first time a screen asks for its size, so a
// window of many buttons decodes only what its screen draws. It answers as an icon of those
// pixmaps would: the smallest picture at least the size asked for (else the largest), smoothly
// scaled down to fit, and the style's disabled look made from it.

#include <QIconEngine>
#include <QPixmap>

class CPictureIcon : public QIconEngine {
public:
    // The icon of the picture at path, whose size is own, with the denser twins that exist, all
    // in the given format; a null icon when own is empty.
    static QIcon Make(const QString& path, QSize own, const char* format);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    // A picture read as the given format only: guessing a format loads every image format
    // plugin there is, to ask each whether it knows the bytes.
    static QPixmap Read(const QString& path, const char* format);

private:
    CPictureIcon(const QString& path, QSize own, const char* format, int scales);
    int ScaleFor(QSize size) const;

    QString m_path;
    QSize m_own;
    const char* m_format;
    int m_scales; // 1 to 3: the twins that exist
    QPixmap m_pictures[3];
};
