#pragma once
// A device-independent bitmap in one memory block: the 40-byte information header, the palette
// (blue, green, red, 0 per entry) and the pixel rows, bottom row first, each row padded to a
// multiple of four bytes. The textured buttons keep their background images in it.

#include <QColor>
#include <QImage>
#include <cstdint>
#include <vector>

class QPainter;

class CDibImage {
public:
    // Bits per pixel are rounded up to 1, 4, 8 or 24 (palettes of 2, 16, 256 or no entries).
    bool Create(int width, int height, int bits);
    void SetPaletteEntry(int index, int red, int green, int blue);
    // Moves every palette entry p percent (at most 100) toward the colour.
    void BlendPalette(const QColor& colour, int percent);
    // The pixel rows, bottom row first; null before Create.
    uint8_t* Pixels();
    const uint8_t* Pixels() const;
    void CopyFrom(const CDibImage& other);
    // Copies the whole image at its own size with its top-left corner at (x, y).
    void Draw(QPainter* painter, int x, int y) const;

    bool IsNull() const { return m_block.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bits; }
    int RowSize() const { return m_rowSize; }
    int PaletteEntries() const { return m_paletteEntries; }
    QRgb PaletteEntry(int index) const;
    // The whole block: header, palette and rows.
    const std::vector<uint8_t>& Block() const { return m_block; }
    // The picture as it is drawn, top row first.
    QImage ToImage() const;

private:
    uint8_t* Palette() { return m_block.data() + HeaderSize; }
    const uint8_t* Palette() const { return m_block.data() + HeaderSize; }

    static constexpr int HeaderSize = 40;
    std::vector<uint8_t> m_block;
    int m_width = 0;
    int m_height = 0;
    int m_bits = 0;
    int m_rowSize = 0;
    int m_paletteEntries = 0;
    mutable QImage m_drawn; // ToImage() of the current contents, made at the first Draw
    mutable bool m_stale = true;
};
