// The sound device, through SDL2's callback API at the file's own rate (SDL converts to the
// device's). The heard position takes off the device's queue: what it was handed beyond what its
// clock has played since it started, and through a PulseAudio server never less than the buffer
// asked of it: the server starts playing once that is full and then asks for more only as it
// plays, so the position does not run ahead of the sound while it fills. SDL2 drops what a device
// queued only by closing it, so a Drop closes the device and a Resume opens it again.
#pragma once

#include "engine/Output.h"

#include <SDL2/SDL.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace vox {

class CSdlOutput : public COutput {
public:
    CSdlOutput(CFrameFeed& feed, std::string diskPath);
    ~CSdlOutput() override;
    bool Open(long rate) override;
    bool Lost() override;
    bool Drop() override;
    void Resume() override;

private:
    using Clock = std::chrono::steady_clock;

    bool OpenDevice();
    void CloseDevice();
    static void Callback(void* self, Uint8* stream, int bytes);
    void Fill(float* out, size_t frames);
    // Frames handed to the device that its clock has not played yet.
    int64_t Queued(Clock::time_point now);

    CFrameFeed& m_feed;
    std::string m_diskPath;
    long m_rate = 0;
    SDL_AudioDeviceID m_device = 0;
    bool m_dropped = false;
    std::atomic<bool> m_stop{false}; // the device is closing: the callback waits for nothing
    // The device's thread only, from one open to the next.
    int64_t m_written = 0; // frames handed to the device, silence included
    std::optional<Clock::time_point> m_started;
    int64_t m_serverFrames = 0; // what a sound server holds once full, before a callback
};

} // namespace vox
