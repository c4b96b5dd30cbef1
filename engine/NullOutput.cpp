#include "engine/NullOutput.h"

#include "engine/FrameFeed.h"
#include "engine/ManualClock.h"

#include <algorithm>
#include <pthread.h>

namespace vox {

namespace {

constexpr size_t kChunkFrames = 4096;

int64_t FramesFromMs(int64_t ms, long rate) {
    return (ms * rate + 999) / 1000; // rounded up: the round trip through milliseconds is exact
}

int64_t MsFromFrames(int64_t frames, long rate) {
    return frames * 1000 / rate;
}

} // namespace

CNullOutput::CNullOutput(CFrameFeed& feed, EClockKind clock) : m_feed(feed), m_clock(clock) {}

CNullOutput::~CNullOutput() {
    m_stop = true;
    // Whatever the thread sleeps on, it wakes now.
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
    // At real-time pace a block is handed over ahead, as a device's buffer; the other clocks
    // take frames as they are due and count them heard at once.
    m_feed.SetOutput(rate, m_clock == EClockKind::Realtime ? int64_t(m_feed.Depth() / 2) : 0,
                     false);
    if (m_clock == EClockKind::Manual) {
        m_clockId = CManualClock::Instance().AddOutput();
        m_clockOpened = CManualClock::Instance().Now(); // the clock cannot move while we open
    }
    if (m_clock == EClockKind::Manual) {
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "vox-output");
            RunManual();
        });
    }
    return true;
}

void CNullOutput::Serve() {
    if (m_clock == EClockKind::Realtime) {
        ServeRealtime();
    } else if (m_clock == EClockKind::Unthrottled) {
        // Everything there at once: nothing is rendered, and the decoder has its room back before
        // it looks for it. A paused feed gives nothing.
        m_feed.Pull(nullptr, size_t(1) << 30);
    }
}

size_t CNullOutput::Take(int64_t frames, std::optional<Clock::time_point> at) {
    size_t total = 0;
    while (frames > 0) {
        const auto chunk = static_cast<size_t>(std::min<int64_t>(frames, kChunkFrames));
        const size_t got = m_feed.Pull(nullptr, chunk, INT64_MAX, at);
        total += got;
        frames -= int64_t(got);
        if (got < chunk) {
            break;
        }
    }
    return total;
}

void CNullOutput::ServeRealtime() {
    // One block of half the feed's depth at a time, handed over the moment the block before it
    // has been heard. The block is the output's latency: the feed counts it as heard over its
    // length, so the position runs on between blocks as it does on a device.
    if (m_feed.Paused()) {
        return;
    }
    const size_t block = m_feed.Depth() / 2;
    const auto due = m_feed.HandedHeardAt();
    const auto now = Clock::now();
    if (due && now < *due) {
        return;
    }
    // On time, the pace runs on from the block before; a new stream, or one that fell a whole
    // block behind (starved, or the thread held up), starts again now: the gap is silence, not
    // something to catch up on.
    const auto blockTime = std::chrono::microseconds(int64_t(block) * 1000000 / m_rate);
    Take(int64_t(block), due && now - *due < blockTime ? *due : now);
}

void CNullOutput::ServeAhead() {
    // The next block while the one before still plays: the feed counts it heard from its moment.
    const auto due =
        m_clock == EClockKind::Realtime && !m_feed.Paused() ? m_feed.HandedHeardAt() : std::nullopt;
    if (due) {
        Take(int64_t(m_feed.Depth() / 2), *due);
    }
}

std::optional<std::chrono::steady_clock::time_point> CNullOutput::ServeDue() const {
    return m_clock == EClockKind::Realtime ? m_feed.HandedHeardAt() : std::nullopt;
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
