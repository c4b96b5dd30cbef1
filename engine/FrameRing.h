// Decoded frames between the engine's thread (the writer) and the output's thread (the reader): a
// lock-free single-producer, single-consumer ring of stereo float frames. Each side moves only its
// own index, so handing a block over costs two atomic operations and no lock.
//
// The writer never overwrites the last `kept` frames read, so that it can look back at what was
// handed over. A side that finds nothing to do says from which index on it wants to go on, and the
// other side wakes it only then: the reader sleeps on a condition variable used on that slow path
// alone, the writer is woken through a callback (the engine's own wait).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

namespace vox {

class CFrameRing {
public:
    // Room for at least `frames` frames ahead of the reader besides the `kept` ones behind it.
    CFrameRing(size_t frames, size_t kept, std::function<void()> wakeWriter);

    uint64_t WriteIndex() const; // frames ever committed
    uint64_t ReadIndex() const;  // frames ever consumed
    size_t Reach() const;        // frames the writer may be ahead of the reader
    // `frames` frames from `index` on, up to where the ring wraps (interleaved stereo). The writer
    // may read its committed frames and the kept ones, the reader those committed and not consumed.
    std::span<const float> Frames(uint64_t index, size_t frames) const;

    // Writer. Free frames from the write index on, before `end` (an index) and the wrap.
    std::span<float> WriteRegion(uint64_t end);
    void Commit(size_t frames);
    // Asks for the callback once the read index reaches `index`; false when it already has (no
    // callback comes then, unless asked again).
    bool WakeWriterAt(uint64_t index);

    // Reader. Moves the read index forward to `index` (at most the write index).
    void ConsumeTo(uint64_t index);
    // Sleeps until the write index reaches `index`, WakeReader has been called since the count
    // `wakeups` was read (so a wake-up between a check and the sleep is not lost), or a given
    // `deadline` passes. kWakeUpOnly waits for WakeReader alone.
    static constexpr uint64_t kWakeUpOnly = UINT64_MAX - 1;
    void WaitForWrite(uint64_t index, uint64_t wakeups,
                      std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
    uint64_t ReaderWakeups() const;
    // Any thread: wakes the reader from WaitForWrite, or keeps it from sleeping there.
    void WakeReader();

private:
    static constexpr uint64_t kNobody = UINT64_MAX;

    struct CFree {
        void operator()(float* frames) const { std::free(frames); }
    };

    size_t m_mask;
    size_t m_kept;
    // Zeroed by calloc, which leaves a large ring's pages untouched until frames are written: a
    // player that has not played keeps none of it in memory.
    std::unique_ptr<float[], CFree> m_frames;
    std::function<void()> m_wakeWriter;
    alignas(64) std::atomic<uint64_t> m_write{0};
    alignas(64) std::atomic<uint64_t> m_read{0};
    // The index each side waits for, kNobody while it does not wait.
    alignas(64) std::atomic<uint64_t> m_writerWaitsFor{kNobody};
    alignas(64) std::atomic<uint64_t> m_readerWaitsFor{kNobody};
    std::atomic<uint64_t> m_readerWakeups{0};
    std::mutex m_sleepMutex;
    std::condition_variable m_readerSleep;
};

} // namespace vox
