// From the equalizer's 64 signed bytes to the decoder's linear band factors.
//
// A byte b sets its band to b * 12/127 dB (127 is +12 dB, -128 about -12 dB; the player's presets,
// -53..88, span -5 dB to +8.3 dB). The whole curve is then lowered by its largest boost, so no
// band rises above unity and the equalizer alone never clips; a flat curve is exactly unity.
#pragma once

#include <array>
#include <cstdint>

namespace vox {

using SEqualizerBytes = std::array<int8_t, 64>; // left bands 0..31, right bands 0..31
using SEqualizerFactors = std::array<double, 64>;

SEqualizerFactors EqualizerFactors(const SEqualizerBytes& bytes);

} // namespace vox
