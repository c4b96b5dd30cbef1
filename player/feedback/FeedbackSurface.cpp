#include "player/feedback/FeedbackSurface.h"

#include "player/feedback/FeedbackWindow.h"

#include <algorithm>

CFeedbackSurface::CFeedbackSurface(CFeedbackWindow& window)
    : m_window(window), m_width(unsigned(window.Width())), m_height(unsigned(window.Height())),
      m_pixels(size_t(m_width) * m_height), m_shown(m_pixels.size()) {
    Clear();
}

void CFeedbackSurface::Clear() {
    std::fill(m_pixels.begin(), m_pixels.end(), 0xFFFFFFFFu);
}

void CFeedbackSurface::FillRect(unsigned x, unsigned y, unsigned w, unsigned h, uint32_t colour) {
    // Sums in 64 bits, so that no huge width or height wraps round into the picture.
    if (uint64_t(x) + w >= m_width || uint64_t(y) + h >= m_height) {
        return;
    }
    for (unsigned row = y; row < y + h; ++row) {
        std::fill_n(m_pixels.begin() + row * m_width + x, w, colour);
    }
}

void CFeedbackSurface::Show() {
    for (unsigned row = 0; row < m_height; ++row) {
        const auto from = m_pixels.begin() + (m_height - 1 - row) * m_width;
        // The window shows every pixel opaque, whatever its unused top byte.
        std::transform(from, from + m_width, m_shown.begin() + row * m_width,
                       [](uint32_t pixel) { return pixel | 0xFF000000u; });
    }
    m_window.Present(m_shown.data());
}
