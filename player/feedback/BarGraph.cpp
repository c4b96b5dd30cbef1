/*
 * Smooths values into bar levels with falling peak marks, and paints them from the stored state,
 * so Update changes nothing on screen until Draw runs.
 */
#include "player/feedback/BarGraph.h"

#include "player/feedback/FeedbackSurface.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr uint32_t BarColour = 0xFDC689;  // RGB 253, 198, 137
constexpr uint32_t PeakColour = 0x212121; // RGB 33, 33, 33
} // namespace

void CBar::Update(unsigned value) {
    value = std::min(value, maximum);
    // Integer halving: from 0, a steady 9 gives 4, 6, 7, 8 and stays at 8.
    level = (value + level) / 2;
    if (level >= peak) {
        peak = level;
        fall = 0;
    } else if (peak > fall) {
        // With the level at 0, a peak of 10 holds for four updates, shows 9, 8, 7, then drops to
        // 0. The test above keeps this unsigned subtraction from wrapping.
        peak -= fall / 4;
        ++fall;
    } else {
        peak = 0;
    }
}

CBarGraph::CBarGraph(CFeedbackSurface& surface, unsigned count, unsigned width, unsigned gap,
                     unsigned maximum)
    : m_surface(surface), m_width(width), m_gap(gap),
      m_bars(count, CBar{.width = width, .maximum = maximum}) {}

void CBarGraph::Draw() {
    m_surface.Clear();
    for (unsigned j = 1; j < m_bars.size(); ++j) {
        const CBar& bar = m_bars[j];
        const unsigned x = j * (m_width + m_gap);
        m_surface.FillRect(x, 0, bar.width, bar.level, BarColour);
        m_surface.FillRect(x, bar.peak, bar.width, bar.peakThickness, PeakColour);
    }
}
