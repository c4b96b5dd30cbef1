#pragma once
// Loudness of a stereo float signal in four frequency regions (bass below 200 Hz, low mids to
// 1 kHz, high mids to 5 kHz, treble above), its peak and how many samples reach the limiter.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CBandLevels {
    std::array<double, 4> power{}; // mean square per region, channels mixed to mono
    double peak = 0;               // largest |sample| of either channel
    double meanSquare = 0;         // of the mono mix, all frequencies
    size_t overLimiter = 0;        // samples above 0.9 of full scale
    size_t atFullScale = 0;        // samples at or above 1.0: clipped
    size_t frames = 0;
};

inline constexpr const char* BandNames[4] = {"<200 Hz", "200-1k", "1k-5k", ">5k"};

// `samples` are interleaved left, right at `rate` Hz.
CBandLevels MeasureBands(const std::vector<float>& samples, double rate);
