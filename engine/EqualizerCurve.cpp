#include "engine/EqualizerCurve.h"

#include <algorithm>
#include <cmath>

namespace vox {

SEqualizerFactors EqualizerFactors(const SEqualizerBytes& bytes) {
    constexpr double kDbPerStep = 12.0 / 127.0;
    // The bytes are signed steps, -127 to 127.
    const int highest =
        *std::max_element(bytes.begin(), bytes.end()); // NOLINT(bugprone-signed-char-misuse)
    const double headroomDb = std::max(0, highest) * kDbPerStep;
    SEqualizerFactors factors{};
    for (size_t band = 0; band < bytes.size(); ++band) {
        factors[band] = std::pow(10.0, (bytes[band] * kDbPerStep - headroomDb) / 20.0);
    }
    return factors;
}

} // namespace vox
