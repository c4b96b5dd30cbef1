#include "engine/FrameFeed.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vox {

namespace {

constexpr float kFadeStep = 1.0f / 256; // pause and resume ramp over 256 frames, no clicks
// Frames kept behind the output for the spectrum: the heard position trails the hand-over by the
// device's queue (a sound server's buffer of 500 ms and its sink's: 1.1 s at 44.1 kHz). With the
// decoder's two depths the ring is 65,536 frames.
constexpr size_t kHistoryFrames = 49152;
constexpr float kKnee = 0.9f;

// Soft limiter: samples up to the knee pass unchanged, louder ones bend smoothly towards full
// scale, so boosts of level and equalizer never wrap or clip hard.
inline float Limit(float x) {
    constexpr float kRoom = 1.0f - kKnee;
    const float magnitude = std::fabs(x);
    if (magnitude <= kKnee) {
        return x;
    }
    const float bent = kKnee + kRoom * std::tanh((magnitude - kKnee) / kRoom);
    return std::copysign(bent, x);
}

// Volume on `frames` frames at a steady gain, and whether any sample went past the knee. Runs of
// a fixed length with one accumulator per lane, so that the compiler turns them into vector code;
// the knee test compares the magnitude's bits as integers (the same order for positive floats).
bool Scale(const float* __restrict in, float* __restrict out, size_t frames, float left,
           float right) {
    constexpr size_t kRun = 16; // samples: eight frames
    constexpr int32_t kKneeBits = std::bit_cast<int32_t>(kKnee);
    float gains[kRun];
    for (size_t k = 0; k < kRun; k += 2) {
        gains[k] = left;
        gains[k + 1] = right;
    }
    int32_t over[kRun] = {}; // negative once a magnitude passes the knee
    const size_t samples = frames * 2;
    size_t i = 0;
    for (; i + kRun <= samples; i += kRun) {
        for (size_t k = 0; k < kRun; ++k) {
            const float value = in[i + k] * gains[k];
            out[i + k] = value;
            over[k] |= kKneeBits - (std::bit_cast<int32_t>(value) & 0x7fffffff);
        }
    }
    for (; i < samples; ++i) {
        const float value = in[i] * gains[i % 2];
        out[i] = value;
        over[0] |= kKneeBits - (std::bit_cast<int32_t>(value) & 0x7fffffff);
    }
    int32_t any = 0;
    for (const int32_t lane : over) {
        any |= lane;
    }
    return any < 0;
}

// Volume and fade on `frames` frames; returns the fade after them. While the fade moves (at most
// 256 frames) it changes frame by frame; the rest goes through Scale.
float Render(const float* in, float* out, size_t frames, float left, float right, float fade,
             float target) {
    size_t i = 0;
    for (; i < frames && fade != target; ++i) {
        fade =
            target > fade ? std::min(target, fade + kFadeStep) : std::max(target, fade - kFadeStep);
        out[i * 2] = left * fade * in[i * 2];
        out[i * 2 + 1] = right * fade * in[i * 2 + 1];
    }
    bool loud = false;
    for (size_t k = 0; k < i * 2; ++k) {
        loud = loud || std::fabs(out[k]) > kKnee;
    }
    loud = Scale(in + i * 2, out + i * 2, frames - i, left * fade, right * fade) || loud;
    if (loud) {
        for (size_t k = 0; k < frames * 2; ++k) {
            out[k] = Limit(out[k]);
        }
    }
    return fade;
}

} // namespace

CFrameFeed::CFrameFeed(size_t capacityFrames, std::function<void()> wake)
    : m_wake(std::move(wake)),
      // Twice the depth: after a Reset the decoder can fill a whole new depth while the output
      // has yet to skip what was queued before.
      m_ring(capacityFrames * 2, kHistoryFrames, m_wake), m_depth(capacityFrames) {}

void CFrameFeed::Reset(int64_t startFrame, double tempo) {
    {
        std::lock_guard lock(m_mutex);
        m_start = m_ring.WriteIndex();
        m_base = m_paceBase = startFrame;
        m_tempo = tempo;
        m_taken = m_heard = m_joined = 0;
        m_end = false;
        m_lastPull = {}; // the new stream is heard from its first hand-over
        ++m_generation;
    }
    // An output that waits for the old stream looks again.
    m_ring.WakeReader();
}

std::span<float> CFrameFeed::WriteRegion() {
    for (;;) {
        const uint64_t read = m_ring.ReadIndex();
        const std::span<float> region = m_ring.WriteRegion(std::max(read, m_start) + m_depth);
        if (!region.empty()) {
            return region;
        }
        // Full: wake the decoder once half the depth is free again, that is once the output has
        // read far enough for both limits of WriteRegion to leave that much room.
        const uint64_t wanted = m_ring.WriteIndex() + std::max<size_t>(1, m_depth / 2);
        uint64_t readAt = wanted > m_ring.Reach() ? wanted - m_ring.Reach() : 0;
        if (wanted > m_start + m_depth) {
            readAt = std::max(readAt, wanted - m_depth);
        }
        if (m_ring.WakeWriterAt(readAt)) {
            return {};
        }
    }
}

void CFrameFeed::Commit(size_t frames) {
    m_ring.Commit(frames);
}

int64_t CFrameFeed::WrittenFrame() const {
    std::lock_guard lock(m_mutex);
    return m_base + WrittenLocked();
}

void CFrameFeed::Rebase(int64_t songFrame) {
    std::lock_guard lock(m_mutex);
    const int64_t offset = std::clamp<int64_t>(songFrame - m_base, 0, m_taken);
    m_start += uint64_t(offset);
    m_taken -= offset;
    m_heard = std::max<int64_t>(0, m_heard - offset);
    m_joined = std::min<int64_t>(m_joined + offset, int64_t(kHistoryFrames));
    m_paceBase += offset;
    m_base = 0;
}

void CFrameFeed::SetEndOfStream() {
    {
        std::lock_guard lock(m_mutex);
        m_end = true;
    }
    m_ring.WakeReader();
}

void CFrameFeed::SetPaused(bool paused) {
    {
        std::lock_guard lock(m_mutex);
        if (m_paused == paused) {
            return;
        }
        m_paused = paused;
        if (!m_fades) {
            // Nothing plays out of a silent output's block: the pause stops the heard position,
            // and the rest of the block is heard after it.
            const auto now = std::chrono::steady_clock::now();
            if (paused) {
                m_pausedAt = now;
            } else if (m_pausedAt != std::chrono::steady_clock::time_point{}) {
                if (m_lastPull != std::chrono::steady_clock::time_point{}) {
                    m_lastPull += now - m_pausedAt;
                }
                m_pausedAt = {};
            }
        }
    }
    m_ring.WakeReader();
}

void CFrameFeed::WakeOutput() {
    m_ring.WakeReader();
}

void CFrameFeed::SetGains(float left, float right) {
    std::lock_guard lock(m_mutex);
    m_left = left;
    m_right = right;
}

void CFrameFeed::SetOutput(long rate, int64_t latencyFrames, bool fades) {
    std::lock_guard lock(m_mutex);
    m_rate = rate;
    m_latency = latencyFrames;
    m_fades = fades;
    m_lastPull = m_pausedAt = {};
}

size_t CFrameFeed::Pull(float* out, size_t frames, int64_t limit,
                        std::optional<std::chrono::steady_clock::time_point> at) {
    return Hand(out, frames, limit, at, std::nullopt);
}

size_t CFrameFeed::PullBehind(int64_t queued, float* out, size_t frames) {
    return Hand(out, frames, INT64_MAX, std::nullopt, std::max<int64_t>(0, queued));
}

void CFrameFeed::DeviceQueue(int64_t queued) {
    std::lock_guard lock(m_mutex);
    if (m_lastPull == std::chrono::steady_clock::time_point{}) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    HeardLocked(now);
    m_latency = std::max<int64_t>(0, queued);
    m_lastPull = now;
}

void CFrameFeed::Dropped() {
    std::lock_guard lock(m_mutex);
    const int64_t heard = HeardLocked(std::chrono::steady_clock::now());
    // No hand-over to count from: what is heard is what was heard when the sound stopped.
    m_latency = m_taken - heard;
    m_lastPull = {};
    m_fade = 0;
}

size_t CFrameFeed::Hand(float* out, size_t frames, int64_t limit,
                        std::optional<std::chrono::steady_clock::time_point> at,
                        std::optional<int64_t> deviceQueue) {
    const uint64_t read = m_ring.ReadIndex();
    uint64_t from = read;
    size_t count = 0;
    float left = 1, right = 1, fade = 1, target = 1;
    bool drained = false;
    {
        std::lock_guard lock(m_mutex);
        const auto now = at.value_or(std::chrono::steady_clock::now());
        // A block handed over ahead of its moment: what is heard now is looked at, not then.
        HeardLocked(std::min(now, std::chrono::steady_clock::now()));
        target = m_paused ? 0.0f : 1.0f;
        if (!m_fades) {
            m_fade = target;
        }
        size_t wanted = frames;
        if (m_paused) {
            wanted = std::min(wanted, static_cast<size_t>(std::ceil(m_fade / kFadeStep)));
        }
        // What was queued before the last Reset is skipped.
        from = std::max(read, m_start);
        const auto queued = static_cast<int64_t>(m_ring.WriteIndex() - from);
        count =
            static_cast<size_t>(std::max<int64_t>(0, std::min({int64_t(wanted), queued, limit})));
        left = m_left;
        right = m_right;
        fade = m_fade;
        if (count > 0) {
            // The fade ends where Render below leaves it.
            const float moved = float(count) * kFadeStep;
            m_fade = target > m_fade ? std::min(target, m_fade + moved)
                                     : std::max(target, m_fade - moved);
            m_taken += int64_t(count);
            m_lastPull = now;
            if (deviceQueue) {
                m_latency = *deviceQueue + int64_t(count);
            }
            drained = m_end && queued == int64_t(count);
        }
    }
    // The frames are the output's until it moves the read index: no lock while they are read.
    size_t done = 0;
    while (out && done < count) {
        const std::span<const float> part = m_ring.Frames(from + done, count - done);
        fade = Render(part.data(), out + done * 2, part.size() / 2, left, right, fade, target);
        done += part.size() / 2;
    }
    if (from + count > read) {
        m_ring.ConsumeTo(from + count);
    }
    if (drained && m_wake) {
        m_wake();
    }
    return count;
}

bool CFrameFeed::Paused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

int64_t CFrameFeed::WrittenLocked() const {
    return static_cast<int64_t>(m_ring.WriteIndex() - m_start);
}

bool CFrameFeed::Exhausted() const {
    std::lock_guard lock(m_mutex);
    return m_end && m_taken == WrittenLocked();
}

int64_t CFrameFeed::HandedFrame() const {
    std::lock_guard lock(m_mutex);
    return m_paceBase + m_taken;
}

uint64_t CFrameFeed::Generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void CFrameFeed::WaitForData(const std::atomic<bool>& stop) {
    // The count first: a WakeOutput after it, even before the look at `stop`, ends the sleep.
    const uint64_t wakeups = m_ring.ReaderWakeups();
    if (stop.load()) {
        return;
    }
    uint64_t until = CFrameRing::kWakeUpOnly;
    {
        std::lock_guard lock(m_mutex);
        if (!m_paused) {
            const uint64_t from = std::max(m_ring.ReadIndex(), m_start);
            if (m_ring.WriteIndex() > from) {
                return;
            }
            // Woken for a large block, not for every frame the decoder hands over; at the end
            // of the stream only by what comes next (a seek, another song, a stop).
            if (!m_end) {
                until = from + std::max<size_t>(1, m_depth / 2);
            }
        }
    }
    m_ring.WaitForWrite(until, wakeups);
}

int64_t CFrameFeed::HeardLocked(std::chrono::steady_clock::time_point now) {
    if (m_paused && m_pausedAt != std::chrono::steady_clock::time_point{}) {
        now = std::min(now, m_pausedAt);
    }
    int64_t heard = m_taken;
    if (m_latency > 0) {
        int64_t since = 0;
        if (m_lastPull != std::chrono::steady_clock::time_point{}) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(now - m_lastPull).count();
            // Rounded down, also before a block handed over ahead has begun (elapsed < 0).
            const int64_t scaled = elapsed * m_rate;
            since = std::min<int64_t>(m_latency, scaled >= 0 ? scaled / 1000000
                                                             : -((-scaled + 999999) / 1000000));
        }
        heard = m_taken - m_latency + since;
    }
    heard = std::clamp<int64_t>(heard, 0, m_taken);
    m_heard = std::max(m_heard, heard);
    return m_heard;
}

int64_t CFrameFeed::SongFrameLocked(int64_t heard) const {
    if (m_tempo == 1) {
        return m_base + heard;
    }
    return m_base + std::llround(double(heard) * m_tempo);
}

int64_t CFrameFeed::HeardFrame() {
    std::lock_guard lock(m_mutex);
    return SongFrameLocked(HeardLocked(std::chrono::steady_clock::now()));
}

bool CFrameFeed::EndHeard() {
    std::lock_guard lock(m_mutex);
    return m_end && m_taken == WrittenLocked() &&
           HeardLocked(std::chrono::steady_clock::now()) == m_taken;
}

std::optional<std::chrono::steady_clock::time_point> CFrameFeed::EndHeardAt() {
    std::lock_guard lock(m_mutex);
    if (!m_end || m_taken != WrittenLocked()) {
        return std::nullopt;
    }
    if (m_latency <= 0 || m_heard == m_taken) {
        return std::chrono::steady_clock::time_point{}; // heard already
    }
    if (m_lastPull == std::chrono::steady_clock::time_point{}) {
        return std::nullopt; // an output opened again: heard once it pulls
    }
    return HandedHeardAtLocked();
}

std::chrono::steady_clock::time_point CFrameFeed::HandedHeardAtLocked() const {
    // The inverse of HeardLocked: the whole latency has passed since the last hand-over.
    return m_lastPull + std::chrono::microseconds((m_latency * 1000000 + m_rate - 1) / m_rate);
}

std::optional<std::chrono::steady_clock::time_point> CFrameFeed::HandedHeardAt() const {
    std::lock_guard lock(m_mutex);
    if (m_lastPull == std::chrono::steady_clock::time_point{}) {
        return std::nullopt;
    }
    return HandedHeardAtLocked();
}

void CFrameFeed::RecentFrames(float* out, size_t count) {
    int64_t end = 0;
    int64_t taken = 0;
    int64_t joined = 0;
    {
        std::lock_guard lock(m_mutex);
        end = HeardLocked(std::chrono::steady_clock::now());
        taken = m_taken;
        joined = m_joined;
    }
    // The ring keeps kHistoryFrames behind the output's read index, which never passes the frames
    // counted as taken; only this thread writes into the ring, so they stay while read here.
    const int64_t oldest = std::max<int64_t>(-joined, taken - int64_t(kHistoryFrames));
    for (size_t i = 0; i < count; ++i) {
        const int64_t frame = end - int64_t(count) + int64_t(i);
        if (frame < oldest || frame >= taken) {
            out[i * 2] = out[i * 2 + 1] = 0;
            continue;
        }
        const float* source = m_ring.Frames(uint64_t(int64_t(m_start) + frame), 1).data();
        out[i * 2] = source[0];
        out[i * 2 + 1] = source[1];
    }
}

} // namespace vox
