/*
 * Splits a stereo signal into four frequency bands with pairs of second-order filters and averages
 * the power of each. Peak and limit counts come from the separate channels, band powers and mean
 * square from their mono mix. The filters remember earlier samples, so each measurement builds
 * fresh ones and feeds them in order.
 */
#include "tools/preset-sound/BandMeter.h"

#include <cmath>
#include <numbers>

namespace {

// A second-order section of the audio-EQ cookbook, low or high pass with Q = 1/sqrt(2).
class CBiquad {
public:
    // `frequency` must lie below half of `rate`: beyond that sin(w) turns negative and the filter
    // is no longer stable. Dividing by a0 here spares Step the division.
    CBiquad(bool highPass, double frequency, double rate) {
        const double w = 2 * std::numbers::pi * frequency / rate;
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        m_b0 = (highPass ? (1 + c) : (1 - c)) / 2 / a0;
        m_b1 = (highPass ? -(1 + c) : (1 - c)) / a0;
        m_b2 = m_b0;
        m_a1 = -2 * c / a0;
        m_a2 = (1 - alpha) / a0;
    }
    double Step(double x) {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        // The older value moves first, or it would be overwritten before it is kept.
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0, m_b1, m_b2, m_a1, m_a2;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// Two sections in a row: 24 dB per octave beyond the edge.
class CEdge {
public:
    // Each section passes half the power at the edge, so the pair passes a quarter: a 200 Hz tone
    // shows up equally in both bands that meet there.
    CEdge(bool highPass, double frequency, double rate)
        : m_first(highPass, frequency, rate), m_second(highPass, frequency, rate) {}
    double Step(double x) { return m_second.Step(m_first.Step(x)); }

private:
    CBiquad m_first, m_second;
};

} // namespace

CBandLevels MeasureBands(const std::vector<float>& samples, double rate) {
    CBandLevels levels;
    CEdge bass(false, 200, rate);
    CEdge lowMidFrom(true, 200, rate), lowMidTo(false, 1000, rate);
    CEdge highMidFrom(true, 1000, rate), highMidTo(false, 5000, rate);
    CEdge treble(true, 5000, rate);
    levels.frames = samples.size() / 2;
    // Written as i + 1 so that empty input does not wrap around and an odd last sample is left
    // out.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        for (const float s : {samples[i], samples[i + 1]}) {
            const double magnitude = std::fabs(double(s));
            levels.peak = std::max(levels.peak, magnitude);
            // Counts samples, not frames: a frame can add two, and a sample of 1.0 raises both
            // counters.
            levels.overLimiter += magnitude > 0.9;
            levels.atFullScale += magnitude >= 1.0;
        }
        // Opposite channels cancel: 0.5 and -0.5 give a peak of 0.5 but no band power.
        const double mono = (double(samples[i]) + double(samples[i + 1])) / 2;
        const double band[4] = {bass.Step(mono), lowMidTo.Step(lowMidFrom.Step(mono)),
                                highMidTo.Step(highMidFrom.Step(mono)), treble.Step(mono)};
        for (size_t b = 0; b < 4; ++b) {
            levels.power[b] += band[b] * band[b];
        }
        levels.meanSquare += mono * mono;
    }
    // Without frames the levels stay 0 instead of becoming 0/0.
    if (levels.frames > 0) {
        for (double& p : levels.power) {
            p /= double(levels.frames);
        }
        levels.meanSquare /= double(levels.frames);
    }
    return levels;
}
