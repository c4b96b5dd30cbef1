// The time stretch keeps the pitch and keeps what is heard where the song has it: a tone burst
// comes out at its song time divided by the tempo, at its own frequency.
#include "engine/TimeStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr long kRate = 44100;

// Silence with 200 ms bursts of a sine at 1 s, 2 s and 3 s.
std::vector<float> Bursts(double frequency) {
    std::vector<float> frames(size_t(kRate) * 4 * 2, 0.0f);
    for (int burst = 1; burst <= 3; ++burst) {
        for (long i = 0; i < kRate / 5; ++i) {
            const auto value =
                float(0.5 * std::sin(2 * std::numbers::pi * frequency * double(i) / kRate));
            const size_t at = size_t(burst * kRate + i) * 2;
            frames[at] = frames[at + 1] = value;
        }
    }
    return frames;
}

std::vector<float> Stretch(const std::vector<float>& in, double tempo) {
    vox::CTimeStretch stretch(kRate, tempo);
    std::vector<float> out;
    std::vector<float> block(4096 * 2);
    const auto drain = [&] {
        while (const size_t got = stretch.Receive(block.data(), 4096)) {
            out.insert(out.end(), block.begin(), block.begin() + long(got) * 2);
        }
    };
    for (size_t at = 0; at < in.size() / 2; at += 1000) {
        stretch.Put(in.data() + at * 2, std::min<size_t>(1000, in.size() / 2 - at));
        drain();
    }
    stretch.Finish();
    drain();
    return out;
}

} // namespace

TEST(TimeStretch, KeepsPitchAndSongTime) {
    for (const double tempo : {0.5, 0.75}) {
        SCOPED_TRACE(tempo);
        const std::vector<float> out = Stretch(Bursts(440), tempo);
        // The stretched length is exact.
        EXPECT_NEAR(double(out.size() / 2), 4.0 * kRate / tempo, 1);
        std::vector<double> onsets; // song seconds
        int crossings = 0;
        long loudFrames = 0;
        long quiet = kRate;
        for (size_t i = 0; i < out.size() / 2; ++i) {
            const bool loud = std::fabs(out[i * 2]) > 0.05f;
            if (loud && quiet > kRate / 10) {
                onsets.push_back(double(i) * tempo / kRate);
            }
            quiet = loud ? 0 : quiet + 1;
            if (i > 0 && std::fabs(out[i * 2]) < 0.5f && (out[i * 2 - 2] < 0) != (out[i * 2] < 0)) {
                ++crossings;
            }
            loudFrames += std::fabs(out[i * 2]) > 0.01f ? 1 : 0;
        }
        ASSERT_EQ(onsets.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(onsets[k], double(k + 1), 0.05);
        }
        // Zero crossings per second heard: the pitch stays 440 Hz (no octave down at 0.5).
        const double heardSeconds = double(loudFrames) / kRate;
        EXPECT_NEAR(crossings / 2.0 / heardSeconds, 440, 20);
    }
}
