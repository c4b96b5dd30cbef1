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
    // 0 .. half the sample rate. The value is twice the amplitude of a sine in that band (a
    // full-scale sine gives 254), capped at 255.
    void GetSpectrum(std::span<uint8_t> bands) const;

private:
    std::vector<int8_t> m_samples;
    mutable std::vector<std::complex<float>> m_work;
    mutable std::vector<float> m_window;
};

} // namespace vox
