/*
 * Plays a feed's stereo float frames through an SDL device shared out by CSdlAudio. Opening
 * settles the format, tells the feed the rate and buffer size, and starts the device last. From
 * then on SDL calls back for frames until the destructor closes the device.
 */
#include "engine/SdlOutput.h"

#include "engine/FrameFeed.h"
#include "engine/SdlAudio.h"

#include <cstring>

namespace vox {

CSdlOutput::CSdlOutput(CFrameFeed& feed, std::string diskPath)
    : m_feed(feed), m_diskPath(std::move(diskPath)) {}

CSdlOutput::~CSdlOutput() {
    if (m_device) {
        CSdlAudio::Instance().Close(m_device);
    }
}

bool CSdlOutput::Open(long rate) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 23 ms a buffer at any rate: a power of two near rate / 43.
    Uint16 samples = 256;
    while (samples < rate / 43) {
        samples *= 2;
    }
    want.samples = samples;
    want.callback = &CSdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_device = CSdlAudio::Instance().Open(want, have, m_diskPath);
    if (!m_device) {
        return false;
    }
    // Must come before Start: once the device runs, the callback may pull from the feed at any
    // moment.
    m_feed.SetOutput(rate, have.samples, true);
    CSdlAudio::Instance().Start(m_device);
    return true;
}

bool CSdlOutput::Lost() {
    return m_device && CSdlAudio::Instance().Stopped(m_device);
}

void CSdlOutput::Callback(void* self, Uint8* stream, int bytes) {
    auto* output = static_cast<CSdlOutput*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = size_t(bytes) / (2 * sizeof(float));
    const size_t got = output->m_feed.Pull(out, frames);
    // SDL plays the whole buffer, so a shortfall becomes silence: 1000 frames got of 1024 leaves
    // 48 floats to clear.
    std::memset(out + got * 2, 0, (frames - got) * 2 * sizeof(float));
}

} // namespace vox
