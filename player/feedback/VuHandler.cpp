/*
 * Turns each block's loudest sample into a meter length, lets level and peak mark fall over later
 * blocks, and redraws both meters.
 */
#include "player/feedback/VuHandler.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr uint32_t BarColour = 0xFDC689;
constexpr uint32_t PeakColour = 0x212121;
constexpr unsigned Fall = 4; // pixels a meter falls per block at most
constexpr unsigned PeakHold = 25;

unsigned Loudest(const int8_t* samples, unsigned count) {
    int loudest = 0;
    for (unsigned i = 0; i < count; ++i) {
        // Widened to int first: -128 gives 128, which int8_t cannot hold.
        loudest = std::max(loudest, std::abs(int(samples[i])));
    }
    return unsigned(loudest);
}
} // namespace

CVuHandler::CVuHandler(CFeedbackWindow& window) : m_surface(window) {}

void CVuHandler::OnSamples(const VoxSampleBlock& block) {
    // The longest meter leaves one column free: rectangles never reach the right edge.
    const unsigned longest = m_surface.Width() - 2;
    for (unsigned channel = 0; channel < 2; ++channel) {
        const unsigned source = block.channels >= 2 ? channel : 0;
        const unsigned loudest =
            block.data ? Loudest(block.data + size_t(source) * block.samples, block.samples) : 0;
        // With a width of 90, longest is 88: a loudest sample of 64 gives 44, and 128 gives 88.
        const unsigned target = std::min(longest, loudest * longest / 127);
        Meter& meter = m_meters[channel];
        meter.level = std::max(target, meter.level > Fall ? meter.level - Fall : 0);
        // Reaching the peak again restarts the hold; after 25 lower blocks the mark drops one
        // pixel per block.
        if (meter.level >= meter.peak) {
            meter.peak = meter.level;
            meter.hold = PeakHold;
        } else if (meter.hold > 0) {
            --meter.hold;
        } else if (meter.peak > 0) {
            --meter.peak;
        }
    }
    m_surface.Clear();
    // Two meters of 13 rows, channel 1 on top, a gap of the background round each.
    const unsigned height = (m_surface.Height() - 6) / 2;
    // At 34 rows height is 14, so the meters start at rows 18 and 2, counted from the bottom.
    const unsigned rows[2] = {height + 4, 2};
    for (unsigned channel = 0; channel < 2; ++channel) {
        const Meter& meter = m_meters[channel];
        m_surface.FillRect(1, rows[channel], meter.level, height, BarColour);
        if (meter.peak > 0) {
            m_surface.FillRect(meter.peak, rows[channel], 1, height, PeakColour);
        }
    }
    m_surface.Show();
}
