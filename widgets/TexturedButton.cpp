/*
 * Renders the button's background once into two 8-bit images and afterwards only draws the one
 * that suits the pointer state. SetTexture() uses the present width and height, so the button must
 * have its size first, and a resize needs another call.
 */
#include "widgets/TexturedButton.h"

#include "widgets/CrtRandom.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

CTexturedButton::CTexturedButton(QWidget* parent) : CIconButton(parent) {}

bool CTexturedButton::SetTexture(int pattern, int noise, int highlightPercent, int tintPercent,
                                 const QColor& tint) {
    constexpr int RaisedPattern = 6;
    const int w = width(), h = height();
    if (pattern != RaisedPattern || !m_normal.Create(w, h, 8)) {
        return false;
    }
    const QPalette colours = QGuiApplication::palette();
    const QColor s = colours.color(QPalette::Dark);
    const QColor f = colours.color(QPalette::Button);
    const QColor hi = colours.color(QPalette::Light);
    // Mixes in 128ths: i = 0 gives the first colour, 128 the second, 64 the midpoint.
    const auto ramp = [this](int index, const QColor& from, const QColor& to, int i) {
        m_normal.SetPaletteEntry(index, (from.red() * (128 - i) + to.red() * i) / 128,
                                 (from.green() * (128 - i) + to.green() * i) / 128,
                                 (from.blue() * (128 - i) + to.blue() * i) / 128);
    };
    for (int i = 0; i <= 128; ++i) {
        ramp(i, s, f, i);
    }
    // Fills 128 to 255; i = 1 replaces the pure face colour that the first loop left at 128.
    for (int i = 1; i <= 128; ++i) {
        ramp(127 + i, f, hi, i);
    }
    m_normal.BlendPalette(tint, tintPercent);

    // Face colour in the middle, a cubic rise toward the top and left edges and a fall toward
    // the bottom and right; grain of +-noise palette steps from the C runtime's generator.
    const int a = noise;
    // For noise 4, n is 32767 / 8 = 4095, so a draw of 0 to 32767 gives 0 to 8, and less 4 that is
    // -4 to 4. The max() prevents a division by zero at noise 0.
    const int n = 32767 / std::max(1, 2 * a);
    uint8_t* pixels = m_normal.Pixels();
    for (int r = 0; r < h; ++r) {
        const int u = (255 * r) / h - 127;
        const int bigU = u * u * u / 16384;
        uint8_t* row = pixels + static_cast<size_t>(r) * m_normal.RowSize();
        for (int x = 0; x < w; ++x) {
            const int v = (255 * (w - x)) / w - 127;
            const int bigV = v * v * v / 16384;
            // The clamp leaves room for the grain: with noise 4 the value stays in 4 to 251.
            const int value = std::clamp((bigU + bigV) * (128 - a) / 128 + 128, a, 255 - a);
            row[x] = static_cast<uint8_t>(value + CCrtRandom::Rand() / n - a);
        }
    }

    // Copied after the tint, so both images share pixels and tint and differ only in the
    // highlight.
    m_hover.CopyFrom(m_normal);
    m_hover.BlendPalette(hi, highlightPercent);
    update();
    return true;
}

void CTexturedButton::OnDrawBackground(QPainter& painter, const QRect&) {
    // m_hover is the image here; the base class's private flag of that name is read through
    // IsHovering().
    if (IsHovering() && IsPressed()) {
        m_hover.Draw(&painter, 1, 1);
    } else if (IsHovering()) {
        m_hover.Draw(&painter, 0, 0);
    } else {
        m_normal.Draw(&painter, 0, 0);
    }
}
