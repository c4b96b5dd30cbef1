/*
 * Turns the three levels into a linear factor for each side: Set stores them, and each gain call
 * works out the shared master and PCM part afresh, then scales it by the balance.
 */
#include "engine/OutputLevels.h"

#include <algorithm>
#include <cmath>

namespace vox {

namespace {

constexpr uint8_t kUnchanged = 255;

void Update(uint8_t& level, uint8_t value) {
    if (value != kUnchanged) {
        level = std::min<uint8_t>(value, 100);
    }
}

double CommonGain(const SOutputLevels& levels) {
    const double master = levels.master / 100.0;
    double pcm = 0;
    if (levels.pcm <= 50) {
        pcm = (levels.pcm / 50.0) * (levels.pcm / 50.0);
    } else {
        // At 100 the exponent is 50 * 0.12 / 20 = 0.3, a factor of about 1.995.
        pcm = std::pow(10.0, (levels.pcm - 50) * 0.12 / 20.0);
    }
    return master * master * pcm;
}

} // namespace

void SOutputLevels::Set(uint8_t newBalance, uint8_t newPcm, uint8_t newMaster) {
    Update(balance, newBalance);
    Update(pcm, newPcm);
    Update(master, newMaster);
}

float SOutputLevels::LeftGain() const {
    // Balance 75 gives (100 - 75) / 50.0 = 0.5.
    const double side = balance > 50 ? (100 - balance) / 50.0 : 1.0;
    return static_cast<float>(CommonGain(*this) * side);
}

float SOutputLevels::RightGain() const {
    const double side = balance < 50 ? balance / 50.0 : 1.0;
    return static_cast<float>(CommonGain(*this) * side);
}

} // namespace vox
