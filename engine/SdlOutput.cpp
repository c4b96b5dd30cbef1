#include "engine/SdlOutput.h"

#include "engine/FrameFeed.h"
#include "engine/SdlAudio.h"

#include <algorithm>
#include <cstring>

namespace vox {

CSdlOutput::CSdlOutput(CFrameFeed& feed, std::string diskPath)
    : m_feed(feed), m_diskPath(std::move(diskPath)) {}

CSdlOutput::~CSdlOutput() {
    CloseDevice();
}

bool CSdlOutput::Open(long rate) {
    m_rate = rate;
    m_feed.SetOutput(rate, 0, true);
    return OpenDevice();
}

bool CSdlOutput::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(m_rate);
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // About 12 ms a callback at any rate (a power of two near rate / 86): SDL waits twice this
    // long when it closes a device, so dropping the queue stays quick. The sound server's own
    // buffer behind it is far longer (CSdlAudio).
    Uint16 samples = 256;
    while (samples < m_rate / 86) {
        samples *= 2;
    }
    want.samples = samples;
    want.callback = &CSdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_stop = false;
    m_written = 0;
    m_started.reset();
    m_device = CSdlAudio::Instance().Open(want, have, m_diskPath);
    if (!m_device) {
        return false;
    }
    m_serverFrames = std::max<int64_t>(0, CSdlAudio::Instance().ServerBufferMs() * m_rate / 1000 -
                                              int64_t(have.samples));
    CSdlAudio::Instance().Start(m_device);
    return true;
}

void CSdlOutput::CloseDevice() {
    if (!m_device) {
        return;
    }
    // A callback waiting for the decoder returns at once; SDL then joins its thread.
    m_stop = true;
    m_feed.WakeOutput();
    CSdlAudio::Instance().Close(m_device);
    m_device = 0;
}

bool CSdlOutput::Lost() {
    // A device that could not be opened again after a Drop is lost as well.
    return m_device ? CSdlAudio::Instance().Stopped(m_device) : !m_dropped;
}

bool CSdlOutput::Drop() {
    // SDL's disk driver queues nothing, and opening it again would start its file anew.
    if (!m_diskPath.empty() || !m_device) {
        return m_dropped;
    }
    CloseDevice();
    m_dropped = true;
    m_feed.Dropped();
    return true;
}

void CSdlOutput::Resume() {
    if (m_dropped) {
        m_dropped = false;
        OpenDevice();
    }
}

int64_t CSdlOutput::Queued(Clock::time_point now) {
    if (!m_started) {
        m_started = now; // the device plays from its first frames on
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(now - *m_started).count();
    const int64_t played = elapsed * m_rate / 1000000;
    if (played > m_written) {
        // It ran dry (or its clock stood still): it starts again from what it was handed.
        m_started = now - std::chrono::microseconds(m_written * 1000000 / m_rate);
    }
    return std::max(m_written - std::min(played, m_written), m_serverFrames);
}

void CSdlOutput::Fill(float* out, size_t frames) {
    size_t got = 0;
    for (;;) {
        got += m_feed.PullBehind(Queued(Clock::now()) + int64_t(got), out + got * 2, frames - got);
        // Short of frames while playing (the decoder is filling the ring after a seek or a
        // resume): wait for them rather than put silence in the middle of the sound.
        if (got == frames || m_stop || m_feed.Paused() || m_feed.Exhausted()) {
            break;
        }
        m_feed.WaitForData(m_stop);
    }
    std::memset(out + got * 2, 0, (frames - got) * 2 * sizeof(float));
    m_written += int64_t(frames);
}

void CSdlOutput::Callback(void* self, Uint8* stream, int bytes) {
    static_cast<CSdlOutput*>(self)->Fill(reinterpret_cast<float*>(stream),
                                         size_t(bytes) / (2 * sizeof(float)));
}

} // namespace vox
