// Spectrum of a short block of 8-bit samples: Hann window, radix-2 FFT, band magnitudes 0..255.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

namespace vox {

class CFftAnalyzer {
public:
    static constexpr size_t kMinSize = 64;
    static constexpr size_t kMaxSize = 4096;

    CFftAnalyzer();
    // Keeps up to kMaxSize samples; fewer than kMinSize are padded with silence.
    void SetSamples(std::span<const int8_t> samples);
    // Fills the bands, lowest frequency first, each the strongest bin in its equal share of
    // 0 .. half the sample rate. The value grows with the square root of the amplitude of a
    // sine in that band: 254 for a full-scale sine, 127 for a quarter of full scale, 22 for
    // one step of the 8-bit samples; capped at 255.
    void GetSpectrum(std::span<uint8_t> bands) const;

private:
    std::vector<int8_t> m_samples;
    mutable std::vector<std::complex<float>> m_work;
    mutable std::vector<float> m_window;
};

} // namespace vox
