#include "engine/NullOutput.h"

#include "engine/FrameFeed.h"
#include "engine/ManualClock.h"

#include <algorithm>

namespace vox {

namespace {

constexpr size_t kChunkFrames = 4096;
// The real-time pace's step: what a sound card's buffer would take at a time.
constexpr auto kStep = std::chrono::milliseconds(10);

int64_t FramesFromMs(int64_t ms, long rate) {
    return (ms * rate + 999) / 1000; // rounded up: the round trip through milliseconds is exact
}

int64_t MsFromFrames(int64_t frames, long rate) {
    return frames * 1000 / rate;
}

} // namespace

CNullOutput::CNullOutput(CFrameFeed& feed, EClockKind clock) : m_feed(feed), m_clock(clock) {}

CNullOutput::~CNullOutput() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    // Whatever the thread sleeps on, it wakes now.
    m_wake.notify_all();
    m_feed.WakeOutput();
    if (m_clockId) {
        CManualClock::Instance().Changed();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_clockId) {
        CManualClock::Instance().Remove(m_clockId);
    }
}

bool CNullOutput::Open(long rate) {
    m_rate = rate;
    m_feed.SetOutput(rate, 0, false);
    if (m_clock == EClockKind::Manual) {
        m_clockId = CManualClock::Instance().AddOutput();
        m_clockOpened = CManualClock::Instance().Now(); // the clock cannot move while we open
    }
    if (m_clock != EClockKind::Unthrottled) {
        m_thread = std::thread([this] { Run(); });
    }
    return true;
}

void CNullOutput::Serve() {
    // Everything there at once: nothing is rendered, and the decoder has its room back before it
    // looks for it. A paused feed gives nothing.
    if (m_clock == EClockKind::Unthrottled) {
        m_feed.Pull(nullptr, size_t(1) << 30);
    }
}

void CNullOutput::Run() {
    switch (m_clock) {
    case EClockKind::Realtime:
        RunRealtime();
        break;
    case EClockKind::Unthrottled: // no thread: the engine's thread serves it
        break;
    case EClockKind::Manual:
        RunManual();
        break;
    }
}

bool CNullOutput::Nap(std::chrono::milliseconds time) {
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, time, [&] { return m_stop.load(); });
    return !m_stop;
}

size_t CNullOutput::Take(int64_t frames) {
    size_t total = 0;
    while (frames > 0) {
        const auto chunk = static_cast<size_t>(std::min<int64_t>(frames, kChunkFrames));
        const size_t got = m_feed.Pull(nullptr, chunk);
        total += got;
        frames -= int64_t(got);
        if (got < chunk) {
            break;
        }
    }
    return total;
}

void CNullOutput::RunRealtime() {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    int64_t startFrame = m_feed.HandedFrame();
    uint64_t generation = m_feed.Generation();
    while (!m_stop) {
        if (m_feed.Paused()) {
            m_feed.WaitForData(m_stop); // no pace to keep until it plays again
            generation = ~m_feed.Generation();
            continue;
        }
        if (!Nap(kStep)) {
            break;
        }
        const auto now = Clock::now();
        if (m_feed.Paused() || m_feed.Generation() != generation) {
            generation = m_feed.Generation();
            start = now;
            startFrame = m_feed.HandedFrame();
            continue;
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::microseconds>(now - start).count();
        const int64_t due = startFrame + elapsed * m_rate / 1000000;
        const int64_t wanted = due - m_feed.HandedFrame();
        if (wanted > 0 && Take(wanted) < size_t(wanted)) {
            // Starved: the gap is silence, not something to catch up on later.
            start = now;
            startFrame = m_feed.HandedFrame();
        }
    }
}

void CNullOutput::RunManual() {
    // Every step of the clock seen while playing is credited in full. The clock moves only once
    // the engines have carried out their commands, so a seek, pause or resume made before a step
    // is always seen before it.
    CManualClock& clock = CManualClock::Instance();
    int64_t seen = m_clockOpened;
    uint64_t generation = m_feed.Generation();
    int64_t targetMs = MsFromFrames(m_feed.HandedFrame(), m_rate);
    while (!m_stop) {
        const int64_t now = clock.Now();
        const bool paused = m_feed.Paused();
        if (paused || m_feed.Generation() != generation) {
            generation = m_feed.Generation();
            targetMs = MsFromFrames(m_feed.HandedFrame(), m_rate);
        }
        if (!paused) {
            targetMs += now - seen;
        }
        seen = now;
        int64_t wanted = FramesFromMs(targetMs, m_rate) - m_feed.HandedFrame();
        while (wanted > 0 && !m_stop && !m_feed.Paused() && Take(wanted) < size_t(wanted) &&
               !m_feed.Exhausted()) {
            m_feed.WaitForData(m_stop); // the decoder is behind: it will catch up
            if (m_feed.Generation() != generation) {
                break;
            }
            wanted = FramesFromMs(targetMs, m_rate) - m_feed.HandedFrame();
        }
        clock.Settle(m_clockId, now);
        clock.WaitBeyond(now, m_stop);
    }
}
} // namespace vox
