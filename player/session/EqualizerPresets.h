#pragma once
// The equalizer's thirteen presets: a name and 32 band values each, band 0 the lowest frequency.
// Plain data, shared by the player's equalizer and the tool that measures how the presets sound.

#include <array>
#include <cstdint>

struct CEqualizerPreset {
    int number;
    const char* name;
    std::array<int8_t, 32> bands;
};

inline constexpr int EqualizerPresetCount = 13;

extern const std::array<CEqualizerPreset, EqualizerPresetCount> EqualizerPresets;
