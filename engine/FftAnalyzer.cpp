/*
 * Computes a magnitude spectrum from the latest block of 8-bit samples. SetSamples stores the
 * block; GetSpectrum windows it, transforms it in place and reduces the bins to the caller's
 * bands. The const GetSpectrum still writes the shared work buffer and window, so calls on one
 * object must not overlap.
 */
#include "engine/FftAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vox {

namespace {

void Transform(std::vector<std::complex<float>>& data) {
    const size_t size = data.size();
    // Puts the data in bit-reversed order, which the in-place passes below need. j counts with its
    // bits mirrored: for size 8 it runs 0, 4, 2, 6, 1, 5, 3, 7. Testing i < j swaps each pair
    // once, not back again.
    for (size_t i = 1, j = 0; i < size; ++i) {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    // Each pass joins neighbouring transforms of half the length into one. The size must be a
    // power of two for the halves to fit.
    for (size_t length = 2; length <= size; length <<= 1) {
        const float angle = -2.0f * std::numbers::pi_v<float> / float(length);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (size_t start = 0; start < size; start += length) {
            std::complex<float> twiddle(1.0f, 0.0f);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<float> even = data[start + k];
                const std::complex<float> odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

} // namespace

// No block or transform exceeds kMaxSize, so later calls need not allocate.
CFftAnalyzer::CFftAnalyzer() {
    m_samples.reserve(kMaxSize);
    m_work.reserve(kMaxSize);
    m_window.reserve(kMaxSize);
}

void CFftAnalyzer::SetSamples(std::span<const int8_t> samples) {
    const size_t count = std::min(samples.size(), kMaxSize);
    m_samples.assign(samples.begin(), samples.begin() + count);
}

void CFftAnalyzer::GetSpectrum(std::span<uint8_t> bands) const {
    // Takes the largest power of two that the samples fill: 1000 samples give 512, and the first
    // 512 are used. With 50 samples the size stays 64 and the last 14 entries remain zero.
    size_t size = kMinSize;
    while (size * 2 <= m_samples.size()) {
        size *= 2;
    }
    const size_t used = std::min(size, m_samples.size());
    // The window depends on its length alone, so it is rebuilt when that changes.
    if (m_window.size() != used) {
        m_window.resize(used);
        for (size_t i = 0; i < used; ++i) {
            m_window[i] = used > 1 ? 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> *
                                                            float(i) / float(used - 1))
                                   : 1.0f;
        }
    }
    float windowSum = 0;
    m_work.assign(size, {});
    for (size_t i = 0; i < used; ++i) {
        m_work[i] = m_samples[i] * m_window[i];
        windowSum += m_window[i];
    }
    Transform(m_work);
    const size_t bins = size / 2;
    for (size_t band = 0; band < bands.size(); ++band) {
        const size_t first = band * bins / bands.size();
        // Gives each band at least one bin. With 32 bins and 64 bands, bands 0 and 1 both read bin
        // 0.
        const size_t last = std::max(first + 1, (band + 1) * bins / bands.size());
        float strongest = 0;
        for (size_t bin = first; bin < last && bin < bins; ++bin) {
            strongest = std::max(strongest, std::abs(m_work[bin]));
        }
        // Amplitude of a sine = 2|X| / sum of the window. The square root keeps the quiet upper
        // bands of music visible beside the loud low ones, as the ear hears them.
        const float amplitude = windowSum > 0 ? 2.0f * strongest / windowSum : 0.0f;
        const float value = 254.0f * std::sqrt(amplitude / 127.0f);
        // Capped before the cast, since a larger float does not fit in uint8_t.
        bands[band] = static_cast<uint8_t>(std::min(255.0f, std::round(value)));
    }
}

} // namespace vox
