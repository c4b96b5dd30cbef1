// Balance, PCM level and master level of a player's output, applied in software.
//
// Curves (levels 0..100):
//  - master level m: gain (m/100)^2, so 100 is unity, 50 is -12 dB and 0 is silence;
//  - PCM level p: up to 50 the gain is (p/50)^2 (50 is unity, 25 is -12 dB, 0 is silence); above
//    50 it rises by 0.12 dB a step to +6 dB at 100 (the output limiter keeps peaks in range);
//  - balance b: 50 leaves both sides at unity; towards 100 the left side falls linearly to
//    silence ((100-b)/50), towards 0 the right side does (b/50).
#pragma once

#include <cstdint>

namespace vox {

struct SOutputLevels {
    uint8_t balance = 50;
    uint8_t pcm = 50;
    uint8_t master = 100;

    // 255 leaves a level unchanged; other values above 100 count as 100.
    void Set(uint8_t newBalance, uint8_t newPcm, uint8_t newMaster);
    float LeftGain() const;
    float RightGain() const;
};

} // namespace vox
