// The frames between the decoder and the output device: a ring of stereo float frames written by
// the engine's thread and pulled by the output's thread, the software volume and limiter applied
// on the way out, and the play position as heard.
//
// Heard position = frames handed to the output - the output's latency + the time since the last
// hand-over (at most the latency), clamped to [start of the stream, frames handed], never moving
// backwards until the next Reset.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace vox {

class CFrameFeed {
public:
    // `wake` is called (outside any lock of the feed) when the ring runs low or has been drained
    // at the end of the stream, so that the decoder can refill it or notice the end.
    CFrameFeed(size_t capacityFrames, std::function<void()> wake);

    // Engine side.
    void Reset(int64_t startFrame); // drops everything queued; positions restart at startFrame
    std::span<float> WriteRegion(); // free frames to decode into, without holding a lock
    void Commit(size_t frames);
    void SetEndOfStream();
    bool EndOfStream() const;
    void SetPaused(bool paused);
    void SetGains(float left, float right);
    size_t Free() const;

    // Output side. Hands over at most `limit` frames into `out` (interleaved stereo) and returns
    // how many; the caller fills the rest with silence. A paused feed fades out first when fades
    // are on (a device), and gives nothing after.
    size_t Pull(float* out, size_t frames, int64_t limit = INT64_MAX);
    void SetOutput(long rate, int64_t latencyFrames, bool fades);
    bool Paused() const;
    bool Exhausted() const;      // end of stream and nothing left to hand over
    int64_t HandedFrame() const; // absolute frame after the last one handed over
    uint64_t Generation() const; // changes with every Reset
    bool WaitForData(std::chrono::milliseconds timeout);

    // Any thread.
    int64_t HeardFrame();
    bool EndHeard(); // the last frame of the stream has been heard
    // The `count` frames (stereo interleaved, before volume) that end at the heard position;
    // frames not available are silence.
    void RecentFrames(float* out, size_t count);

private:
    int64_t HeardLocked(std::chrono::steady_clock::time_point now);

    mutable std::mutex m_mutex;
    std::condition_variable m_data;
    std::function<void()> m_wake;
    std::vector<float> m_ring;
    size_t m_capacity;
    int64_t m_base = 0;    // absolute frame of the stream's start after the last Reset
    int64_t m_written = 0; // frames committed since the Reset
    int64_t m_taken = 0;   // frames handed to the output since the Reset
    int64_t m_heard = 0;   // last heard position reported, relative to m_base
    uint64_t m_generation = 0;
    bool m_end = false;
    bool m_paused = true;
    bool m_fades = false;
    float m_fade = 0;
    float m_left = 1;
    float m_right = 1;
    long m_rate = 44100;
    int64_t m_latency = 0;
    std::chrono::steady_clock::time_point m_lastPull{};
    std::vector<float> m_history; // the last frames handed over, before volume
    int64_t m_historyFrames = 0;  // valid frames in m_history, ending at m_taken
};

} // namespace vox
