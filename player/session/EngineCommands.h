#pragma once
// The engine commands the session's equalizer sends: output volume, the equalizer's bands and the
// two questions asked at start. The engine binding carries them out; the equalizer knows only
// this, so its tests can record what it sends.

#include <cstdint>

class CEngineCommands {
public:
    // Command 57: balance, PCM level and master level, 0..100 each; 255 keeps a value.
    virtual void SetOutputVolume(uint8_t balance, uint8_t pcmLevel, uint8_t masterLevel) = 0;
    // Command 65: 64 signed bytes (left bands, then right), or null.
    virtual void SetEqualizer(const int8_t* bands) = 0;
    // Command 58: the engine reports its output volume.
    virtual void RequestOutputVolume() = 0;
    // Command 66: the engine reports its equalizer.
    virtual void RequestEqualizer() = 0;

protected:
    ~CEngineCommands() = default;
};
