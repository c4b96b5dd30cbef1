/*
 * Passes stereo frames from one writer to one reader through a power-of-two buffer, addressed by
 * two running frame counters that are masked into slots. The writer fills the span from
 * WriteRegion and publishes it with Commit; the reader looks through Frames and releases slots
 * with ConsumeTo. Both then check whether the other side left an index to wait for, and whoever
 * swaps that index for kNobody does the waking.
 */
#include "engine/FrameRing.h"

#include <algorithm>
#include <bit>
#include <new>

namespace vox {

// The index stores and the loads of the other side's wait are sequentially consistent: a side
// that says it waits and then looks at the other's index, and the other that moves its index and
// then looks whether anyone waits, cannot both miss each other.

CFrameRing::CFrameRing(size_t frames, size_t kept, std::function<void()> wakeWriter)
    : m_mask(std::bit_ceil(frames + kept) - 1), m_kept(kept),
      m_frames(static_cast<float*>(std::calloc((m_mask + 1) * 2, sizeof(float)))),
      m_wakeWriter(std::move(wakeWriter)) {
    if (!m_frames) {
        throw std::bad_alloc();
    }
}

uint64_t CFrameRing::WriteIndex() const {
    return m_write.load(std::memory_order_acquire);
}

uint64_t CFrameRing::ReadIndex() const {
    return m_read.load(std::memory_order_acquire);
}

// With 1000 frames and 100 kept, the buffer rounds up to 2048 slots, so the reach is 1948.
size_t CFrameRing::Reach() const {
    return m_mask + 1 - m_kept;
}

std::span<const float> CFrameRing::Frames(uint64_t index, size_t frames) const {
    const size_t start = size_t(index) & m_mask;
    // The span stops at the wrap: with 2048 slots, 100 frames from index 2000 give 48 frames, or
    // 96 floats.
    const size_t count = std::min(frames, m_mask + 1 - start);
    return {m_frames.get() + start * 2, count * 2};
}

std::span<float> CFrameRing::WriteRegion(uint64_t end) {
    const uint64_t write = m_write.load(std::memory_order_relaxed);
    const uint64_t limit = std::min<uint64_t>(end, ReadIndex() + Reach());
    // Tested before subtracting, as the unsigned difference would wrap when `end` lies behind the
    // write index.
    if (write >= limit) {
        return {};
    }
    const size_t start = size_t(write) & m_mask;
    const size_t count = std::min<size_t>(limit - write, m_mask + 1 - start);
    return {m_frames.get() + start * 2, count * 2};
}

void CFrameRing::Commit(size_t frames) {
    const uint64_t write = m_write.load(std::memory_order_relaxed) + frames;
    m_write.store(write);
    uint64_t waits = m_readerWaitsFor.load();
    if (waits <= write && m_readerWaitsFor.compare_exchange_strong(waits, kNobody)) {
        // The reader holds this mutex from announcing its wait until it sleeps, so the notify
        // cannot fall in between.
        std::lock_guard lock(m_sleepMutex);
        m_readerSleep.notify_one();
    }
}

bool CFrameRing::WakeWriterAt(uint64_t index) {
    m_writerWaitsFor.store(index);
    if (m_read.load() >= index) {
        m_writerWaitsFor.store(kNobody);
        return false;
    }
    return true;
}

void CFrameRing::ConsumeTo(uint64_t index) {
    m_read.store(index);
    uint64_t waits = m_writerWaitsFor.load();
    if (waits <= index && m_writerWaitsFor.compare_exchange_strong(waits, kNobody) &&
        m_wakeWriter) {
        m_wakeWriter();
    }
}

uint64_t CFrameRing::ReaderWakeups() const {
    return m_readerWakeups.load();
}

void CFrameRing::WaitForWrite(uint64_t index, uint64_t wakeups,
                              std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::unique_lock lock(m_sleepMutex);
    m_readerWaitsFor.store(index);
    if (m_write.load() < index && m_readerWakeups.load() == wakeups) {
        const auto woken = [&] { return m_readerWaitsFor.load() == kNobody; };
        if (deadline) {
            m_readerSleep.wait_until(lock, *deadline, woken);
        } else {
            m_readerSleep.wait(lock, woken);
        }
    }
    // Withdraws the wait after a deadline or when no sleep was needed.
    m_readerWaitsFor.store(kNobody);
}

void CFrameRing::WakeReader() {
    // Counted before looking for a waiter, so a reader about to sleep sees the changed count.
    m_readerWakeups.fetch_add(1);
    uint64_t waits = m_readerWaitsFor.load();
    if (waits != kNobody && m_readerWaitsFor.compare_exchange_strong(waits, kNobody)) {
        std::lock_guard lock(m_sleepMutex);
        m_readerSleep.notify_one();
    }
}

} // namespace vox
