/*
 * Keeps a bitmap as one block of bytes and converts it to a QImage for drawing. Create lays the
 * block out and zeroes it; until then there are no pixels or palette entries and drawing does
 * nothing. Changes to the block mark the cached picture stale, and the next Draw converts it
 * again.
 */
#include "widgets/DibImage.h"

#include <QPainter>
#include <algorithm>

namespace {

// Writes the low byte first whatever the machine's own byte order, and drops everything above 16
// bits.
void Put16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, int value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

} // namespace

// Every check comes before the first member is set, so a failed call leaves the previous image
// intact.
bool CDibImage::Create(int width, int height, int bits) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    bits = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes. The 64-bit type keeps a large width from overflowing.
    const long long rowSize = ((static_cast<long long>(width) * bits + 31) / 32) * 4;
    const int entries = bits == 24 ? 0 : 1 << bits;
    const long long total = HeaderSize + entries * 4LL + rowSize * height;
    // The limit of 1 GiB also keeps the row size and the image size below within an int.
    if (total > (1LL << 30)) {
        return false;
    }
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_rowSize = static_cast<int>(rowSize);
    m_paletteEntries = entries;
    m_block.assign(static_cast<size_t>(total), 0);
    uint8_t* header = m_block.data();
    Put32(header, HeaderSize);
    Put32(header + 4, width);
    Put32(header + 8, height);
    Put16(header + 12, 1);
    Put16(header + 14, bits);
    Put32(header + 20, m_rowSize * height);
    m_stale = true;
    return true;
}

void CDibImage::SetPaletteEntry(int index, int red, int green, int blue) {
    if (index < 0 || index >= m_paletteEntries) {
        return;
    }
    uint8_t* entry = Palette() + index * 4;
    entry[0] = static_cast<uint8_t>(blue);
    entry[1] = static_cast<uint8_t>(green);
    entry[2] = static_cast<uint8_t>(red);
    entry[3] = 0;
    m_stale = true;
}

void CDibImage::BlendPalette(const QColor& colour, int percent) {
    percent = std::min(percent, 100);
    const int channel[3] = {colour.blue(), colour.green(), colour.red()};
    for (int i = 0; i < m_paletteEntries; ++i) {
        uint8_t* entry = Palette() + i * 4;
        for (int c = 0; c < 3; ++c) {
            // At 25 percent, a channel of 200 moves toward 100 as (100 * 25 + 200 * 75) / 100 =
            // 175.
            entry[c] =
                static_cast<uint8_t>((channel[c] * percent + entry[c] * (100 - percent)) / 100);
        }
    }
    m_stale = true;
}

uint8_t* CDibImage::Pixels() {
    if (m_block.empty()) {
        return nullptr;
    }
    // Handing out the pointer counts as a change. Writes through a pointer kept from before a Draw
    // go unnoticed, so fetch it again for each round of changes.
    m_stale = true;
    return Palette() + m_paletteEntries * 4;
}

const uint8_t* CDibImage::Pixels() const {
    return m_block.empty() ? nullptr : Palette() + m_paletteEntries * 4;
}

void CDibImage::CopyFrom(const CDibImage& other) {
    m_block = other.m_block;
    m_width = other.m_width;
    m_height = other.m_height;
    m_bits = other.m_bits;
    m_rowSize = other.m_rowSize;
    m_paletteEntries = other.m_paletteEntries;
    m_stale = true;
}

QRgb CDibImage::PaletteEntry(int index) const {
    if (index < 0 || index >= m_paletteEntries) {
        return 0;
    }
    const uint8_t* entry = Palette() + index * 4;
    return qRgb(entry[2], entry[1], entry[0]);
}

QImage CDibImage::ToImage() const {
    if (m_block.empty()) {
        return QImage();
    }
    QImage image(m_width, m_height, QImage::Format_RGB32);
    const uint8_t* rows = Pixels();
    for (int y = 0; y < m_height; ++y) {
        // Turns the picture over: with 10 rows, the top line y = 0 is stored row 9.
        const uint8_t* row = rows + static_cast<size_t>(m_height - 1 - y) * m_rowSize;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < m_width; ++x) {
            switch (m_bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
                out[x] = PaletteEntry((row[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                // Of two pixels in a byte, the left one is in the upper four bits.
                out[x] = PaletteEntry((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                out[x] = PaletteEntry(row[x]);
                break;
            default:
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
                break;
            }
        }
    }
    return image;
}

void CDibImage::Draw(QPainter* painter, int x, int y) const {
    if (!painter || m_block.empty()) {
        return;
    }
    if (m_stale) {
        m_drawn = ToImage();
        m_stale = false;
    }
    painter->drawImage(QPoint(x, y), m_drawn);
}
