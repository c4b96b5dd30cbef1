// The frames between the decoder and the output device: a lock-free ring of stereo float frames
// written by the engine's thread and pulled by the output's thread, the software volume and
// limiter applied on the way out, and the play position as heard. The frames themselves pass
// without a lock; a short one guards the positions and settings, which other threads read.
//
// Heard position = frames handed to the output - the output's latency + the time since the last
// hand-over (at most the latency), clamped to [start of the stream, frames handed], never moving
// backwards until the next Reset. Frames played at another tempo (stretched before they reach
// the feed) count in the song's time: a heard output frame stands for `tempo` frames of the song
// since the Reset, so the latency, too, counts in output frames before it becomes song time.
#pragma once

#include "engine/FrameRing.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>

namespace vox {

class CFrameFeed {
public:
    // The decoder runs at most `capacityFrames` ahead of the output. `wake` is called (outside
    // any lock of the feed) when the decoder found the ring full and half of it has been taken
    // since, or when the ring has been drained at the end of the stream, so that the decoder can
    // refill it or notice the end.
    CFrameFeed(size_t capacityFrames, std::function<void()> wake);

    // Engine side.
    // Drops everything queued; positions restart at startFrame, the frames that follow stand for
    // `tempo` song frames each.
    void Reset(int64_t startFrame, double tempo = 1.0);
    // Free frames to decode into. Empty when the ring is full: `wake` comes once there is room.
    std::span<float> WriteRegion();
    void Commit(size_t frames);
    // The song frame that the next committed frame stands for (at tempo 1).
    int64_t WrittenFrame() const;
    // The stream goes on without a break into the next song, which began at `songFrame` (a
    // frame already heard, at tempo 1): positions count from there, nothing queued is dropped,
    // and the spectrum still looks back across the join.
    void Rebase(int64_t songFrame);
    void SetEndOfStream();
    void SetPaused(bool paused);
    void SetGains(float left, float right);

    // Output side. Hands over at most `limit` frames into `out` (interleaved stereo) and returns
    // how many; the caller fills the rest with silence. A paused feed fades out first when fades
    // are on (a device), and gives nothing after. A null `out` takes the frames unrendered: an
    // output without sound has nothing to scale. The frames start to be heard `at` (now unless
    // given: an output that keeps its own pace says when its block begins).
    size_t Pull(float* out, size_t frames, int64_t limit = INT64_MAX,
                std::optional<std::chrono::steady_clock::time_point> at = std::nullopt);
    // A device's hand-over, as Pull, where the device still holds `queued` frames to play before
    // these: the last of them is heard once `queued` and the frames handed over have played.
    size_t PullBehind(int64_t queued, float* out, size_t frames);
    // The device's queue as it stands now, between hand-overs (a sound server's timing): the
    // heard position goes on from there. Nothing before the first hand-over since a Reset.
    void DeviceQueue(int64_t queued);
    // The device fell silent and dropped what it held: the heard position stays where it is
    // until the next Reset, and the next sound fades in.
    void Dropped();
    // The output's latency is `latencyFrames`. Without fades (an output that plays nothing) a
    // pause holds the heard position where it is, and the frames handed over but not yet heard
    // are heard after the resume.
    void SetOutput(long rate, int64_t latencyFrames, bool fades);
    size_t Depth() const { return m_depth; }
    // When every frame handed over will have been heard; none before the first hand-over since
    // the last Reset or SetOutput.
    std::optional<std::chrono::steady_clock::time_point> HandedHeardAt() const;
    bool Paused() const;
    bool Exhausted() const; // end of stream and nothing left to hand over
    // A counter of the frames handed over, in output frames, that moves on from one Reset to the
    // next: it paces an output, it is no song position.
    int64_t HandedFrame() const;
    uint64_t Generation() const; // changes with every Reset
    // Sleeps until the feed plays and has frames for a large block (half the depth, or the rest
    // of the stream; nothing left at its end: only a change wakes it), or until WakeOutput; at
    // once when `stop` is set. Never on a clock: every
    // change wakes it.
    void WaitForData(const std::atomic<bool>& stop);
    // Any thread: ends a WaitForData, or keeps the next one from sleeping (an output stopping).
    void WakeOutput();

    // Any thread.
    int64_t HeardFrame(); // song frame
    bool EndHeard();      // the last frame of the stream has been heard
    // When the last frame will have been heard, once all of the stream has been handed over.
    std::optional<std::chrono::steady_clock::time_point> EndHeardAt();
    // Engine side: the `count` frames (stereo interleaved, before volume) that end at the heard
    // position; frames not available are silence.
    void RecentFrames(float* out, size_t count);

private:
    // Pull, with the device's queue when it gives one (else the latency of SetOutput holds).
    size_t Hand(float* out, size_t frames, int64_t limit,
                std::optional<std::chrono::steady_clock::time_point> at,
                std::optional<int64_t> deviceQueue);
    // Output frames heard since the Reset (kept in m_heard), and that in song frames.
    int64_t HeardLocked(std::chrono::steady_clock::time_point now);
    int64_t SongFrameLocked(int64_t heard) const;
    int64_t WrittenLocked() const; // frames committed since the Reset
    std::chrono::steady_clock::time_point HandedHeardAtLocked() const;

    std::function<void()> m_wake;
    CFrameRing m_ring;
    size_t m_depth;
    mutable std::mutex m_mutex;
    // Ring index where the stream since the last Reset starts; the output skips what lies before.
    // Set by the engine's thread only, which reads it without the lock.
    uint64_t m_start = 0;
    int64_t m_base = 0;     // song frame of the stream's start after the last Reset
    double m_tempo = 1;     // song frames per output frame since the Reset
    int64_t m_taken = 0;    // frames handed to the output since the Reset
    int64_t m_heard = 0;    // last heard position reported, relative to m_base
    int64_t m_joined = 0;   // frames before m_start of the same stream (the song before the join)
    int64_t m_paceBase = 0; // HandedFrame at m_start: a join moves m_start, not the count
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
    std::chrono::steady_clock::time_point m_pausedAt{}; // while paused, without fades
};

} // namespace vox
