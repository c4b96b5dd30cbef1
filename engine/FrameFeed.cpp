#include "engine/FrameFeed.h"

#include <algorithm>
#include <cmath>

namespace vox {

namespace {

constexpr float kFadeStep = 1.0f / 256; // pause and resume ramp over 256 frames, no clicks
constexpr size_t kHistoryFrames = 8192;

// Soft limiter: samples up to the knee pass unchanged, louder ones bend smoothly towards full
// scale, so boosts of level and equalizer never wrap or clip hard.
inline float Limit(float x) {
    constexpr float kKnee = 0.9f;
    constexpr float kRoom = 1.0f - kKnee;
    const float magnitude = std::fabs(x);
    if (magnitude <= kKnee) {
        return x;
    }
    const float bent = kKnee + kRoom * std::tanh((magnitude - kKnee) / kRoom);
    return std::copysign(bent, x);
}

} // namespace

CFrameFeed::CFrameFeed(size_t capacityFrames, std::function<void()> wake)
    : m_wake(std::move(wake)), m_ring(capacityFrames * 2), m_capacity(capacityFrames),
      m_history(kHistoryFrames * 2) {}

void CFrameFeed::Reset(int64_t startFrame) {
    std::lock_guard lock(m_mutex);
    m_base = startFrame;
    m_written = m_taken = m_heard = 0;
    m_historyFrames = 0;
    m_end = false;
    ++m_generation;
    m_data.notify_all();
}

std::span<float> CFrameFeed::WriteRegion() {
    std::lock_guard lock(m_mutex);
    const size_t queued = static_cast<size_t>(m_written - m_taken);
    const size_t start = static_cast<size_t>(m_written % int64_t(m_capacity));
    const size_t frames = std::min(m_capacity - queued, m_capacity - start);
    return {m_ring.data() + start * 2, frames * 2};
}

void CFrameFeed::Commit(size_t frames) {
    std::lock_guard lock(m_mutex);
    m_written += int64_t(frames);
    m_data.notify_all();
}

void CFrameFeed::SetEndOfStream() {
    std::lock_guard lock(m_mutex);
    m_end = true;
    m_data.notify_all();
}

bool CFrameFeed::EndOfStream() const {
    std::lock_guard lock(m_mutex);
    return m_end;
}

void CFrameFeed::SetPaused(bool paused) {
    std::lock_guard lock(m_mutex);
    m_paused = paused;
    m_data.notify_all();
}

void CFrameFeed::SetGains(float left, float right) {
    std::lock_guard lock(m_mutex);
    m_left = left;
    m_right = right;
}

size_t CFrameFeed::Free() const {
    std::lock_guard lock(m_mutex);
    return m_capacity - size_t(m_written - m_taken);
}

void CFrameFeed::SetOutput(long rate, int64_t latencyFrames, bool fades) {
    std::lock_guard lock(m_mutex);
    m_rate = rate;
    m_latency = latencyFrames;
    m_fades = fades;
    m_lastPull = {};
}

size_t CFrameFeed::Pull(float* out, size_t frames, int64_t limit) {
    bool wake = false;
    size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        HeardLocked(now);
        const float target = m_paused ? 0.0f : 1.0f;
        if (!m_fades) {
            m_fade = target;
        }
        size_t wanted = frames;
        if (m_paused) {
            wanted = std::min(wanted, static_cast<size_t>(std::ceil(m_fade / kFadeStep)));
        }
        const int64_t queued = m_written - m_taken;
        count =
            static_cast<size_t>(std::max<int64_t>(0, std::min({int64_t(wanted), queued, limit})));
        for (size_t i = 0; i < count; ++i) {
            const size_t slot = static_cast<size_t>((m_taken + int64_t(i)) % int64_t(m_capacity));
            const float left = m_ring[slot * 2];
            const float right = m_ring[slot * 2 + 1];
            const size_t past =
                static_cast<size_t>((m_taken + int64_t(i)) % int64_t(kHistoryFrames));
            m_history[past * 2] = left;
            m_history[past * 2 + 1] = right;
            if (m_fade != target) {
                m_fade = target > m_fade ? std::min(target, m_fade + kFadeStep)
                                         : std::max(target, m_fade - kFadeStep);
            }
            out[i * 2] = Limit(left * m_left * m_fade);
            out[i * 2 + 1] = Limit(right * m_right * m_fade);
        }
        if (count > 0) {
            const size_t before = static_cast<size_t>(queued);
            m_taken += int64_t(count);
            m_historyFrames = std::min<int64_t>(m_historyFrames + int64_t(count), kHistoryFrames);
            m_lastPull = now;
            const size_t half = m_capacity / 2;
            const size_t after = before - count;
            wake = (before >= half && after < half) || (m_end && after == 0);
        }
    }
    if (wake && m_wake) {
        m_wake();
    }
    return count;
}

bool CFrameFeed::Paused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

bool CFrameFeed::Exhausted() const {
    std::lock_guard lock(m_mutex);
    return m_end && m_taken == m_written;
}

int64_t CFrameFeed::HandedFrame() const {
    std::lock_guard lock(m_mutex);
    return m_base + m_taken;
}

uint64_t CFrameFeed::Generation() const {
    std::lock_guard lock(m_mutex);
    return m_generation;
}

bool CFrameFeed::WaitForData(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_data.wait_for(lock, timeout, [&] { return m_written > m_taken || m_end; });
}

int64_t CFrameFeed::HeardLocked(std::chrono::steady_clock::time_point now) {
    int64_t heard = m_taken;
    if (m_latency > 0) {
        int64_t since = 0;
        if (m_lastPull != std::chrono::steady_clock::time_point{}) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(now - m_lastPull).count();
            since = std::min<int64_t>(m_latency, elapsed * m_rate / 1000000);
        }
        heard = m_taken - m_latency + since;
    }
    heard = std::clamp<int64_t>(heard, 0, m_taken);
    m_heard = std::max(m_heard, heard);
    return m_base + m_heard;
}

int64_t CFrameFeed::HeardFrame() {
    std::lock_guard lock(m_mutex);
    return HeardLocked(std::chrono::steady_clock::now());
}

bool CFrameFeed::EndHeard() {
    std::lock_guard lock(m_mutex);
    return m_end && m_taken == m_written &&
           HeardLocked(std::chrono::steady_clock::now()) == m_base + m_written;
}

void CFrameFeed::RecentFrames(float* out, size_t count) {
    std::lock_guard lock(m_mutex);
    const int64_t end = HeardLocked(std::chrono::steady_clock::now()) - m_base;
    const int64_t oldest = m_taken - m_historyFrames;
    for (size_t i = 0; i < count; ++i) {
        const int64_t frame = end - int64_t(count) + int64_t(i);
        if (frame < oldest || frame >= m_taken) {
            out[i * 2] = out[i * 2 + 1] = 0;
            continue;
        }
        const size_t slot = static_cast<size_t>(frame % int64_t(kHistoryFrames));
        out[i * 2] = m_history[slot * 2];
        out[i * 2 + 1] = m_history[slot * 2 + 1];
    }
}

} // namespace vox
