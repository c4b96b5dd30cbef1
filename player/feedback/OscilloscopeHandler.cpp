#include "player/feedback/OscilloscopeHandler.h"

#include <algorithm>

namespace {
constexpr uint32_t LineColour = 0x212121;
constexpr uint32_t AxisColour = 0xFDC689;
} // namespace

COscilloscopeHandler::COscilloscopeHandler(CFeedbackWindow& window) : m_surface(window) {}

void COscilloscopeHandler::OnSamples(const VoxSampleBlock& block) {
    m_surface.Clear();
    const unsigned columns = m_surface.Width() - 1; // rectangles never reach the right edge
    const unsigned middle = (m_surface.Height() - 1) / 2;
    m_surface.FillRect(0, middle, columns - 1, 1, AxisColour);
    const unsigned count = block.data ? block.samples : 0;
    if (count == 0) {
        m_surface.Show();
        return;
    }
    const unsigned channels = block.channels >= 2 ? 2 : 1;
    // The row of the sample heard at a column: the channels' mean, scaled to the rows above and
    // below the middle one.
    const auto rowAt = [&](unsigned column) {
        const size_t index = size_t(column) * count / columns;
        int sum = 0;
        for (unsigned channel = 0; channel < channels; ++channel) {
            sum += block.data[channel * size_t(count) + index];
        }
        const int value = sum / int(channels);
        return unsigned(int(middle) + value * int(middle) / 128);
    };
    unsigned previous = rowAt(0);
    for (unsigned column = 0; column + 1 < columns; ++column) {
        const unsigned row = rowAt(column);
        // A vertical stroke from the last row to this one keeps the line connected.
        const unsigned low = std::min(row, previous), high = std::max(row, previous);
        m_surface.FillRect(column, low, 1, high - low + 1, LineColour);
        previous = row;
    }
    m_surface.Show();
}
