#pragma once
// How loud a song plays once it has begun: the root mean square of the left channel of
// interleaved stereo frames over half a second (at 44.1 kHz), from 0.1 s after the first sound.
// The ReplayGain test and the sound benchmark compare levels with it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline double SteadyRms(const std::vector<float>& frames) {
    std::size_t first = 0;
    while (first * 2 < frames.size() && std::abs(frames[first * 2]) < 1e-3f) {
        ++first;
    }
    const std::size_t begin = first + 4410;
    const std::size_t end = std::min(begin + 22050, frames.size() / 2);
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += double(frames[i * 2]) * frames[i * 2];
    }
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0;
}
