// The ring between the decoder and the output: wrap-around, a full ring, the frames kept behind
// the reader, and waking each side only when it waits, alone and with both sides running.
#include "engine/FrameRing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

using vox::CFrameRing;

namespace {

// Writes `frames` frames numbered from `first` (left n, right -n); returns how many fitted.
size_t Write(CFrameRing& ring, uint64_t end, float first, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        const std::span<float> region = ring.WriteRegion(end);
        if (region.empty()) {
            break;
        }
        const size_t count = std::min(region.size() / 2, frames - done);
        for (size_t i = 0; i < count; ++i) {
            region[i * 2] = first + float(done + i);
            region[i * 2 + 1] = -(first + float(done + i));
        }
        ring.Commit(count);
        done += count;
    }
    return done;
}

float FrameAt(const CFrameRing& ring, uint64_t index) {
    const std::span<const float> frame = ring.Frames(index, 1);
    EXPECT_EQ(frame[1], -frame[0]);
    return frame[0];
}

constexpr auto kLong = std::chrono::seconds(20); // only a fault waits this long

} // namespace

TEST(FrameRing, WrapsAroundWithoutTouchingKeptFrames) {
    CFrameRing ring(8, 4, nullptr); // 16 frames: 12 ahead of the reader, 4 kept behind it
    ASSERT_EQ(ring.Reach(), 12u);
    EXPECT_EQ(Write(ring, UINT64_MAX, 0, 20), 12u); // full
    EXPECT_TRUE(ring.WriteRegion(UINT64_MAX).empty());
    EXPECT_EQ(Write(ring, 5, 100, 1), 0u); // an end below the write index gives nothing

    ring.ConsumeTo(10);
    // Room up to the wrap first, then from the ring's start, never over frames 6..9.
    EXPECT_EQ(ring.WriteRegion(UINT64_MAX).size(), 2 * 4u);
    EXPECT_EQ(Write(ring, UINT64_MAX, 12, 20), 10u);
    EXPECT_EQ(ring.WriteIndex(), 22u);
    EXPECT_TRUE(ring.WriteRegion(UINT64_MAX).empty());
    for (uint64_t index = 6; index < 22; ++index) {
        EXPECT_EQ(FrameAt(ring, index), float(index)) << index;
    }
    // Reading across the wrap comes in two parts.
    EXPECT_EQ(ring.Frames(14, 8).size(), 2 * 2u);
    EXPECT_EQ(ring.Frames(16, 6).size(), 2 * 6u);
    // An end caps the region.
    ring.ConsumeTo(22);
    EXPECT_EQ(ring.WriteRegion(24).size(), 2 * 2u);
}

TEST(FrameRing, WriterIsWokenOnceWhenTheReaderGetsThere) {
    int wakes = 0;
    CFrameRing ring(8, 0, [&] { ++wakes; });
    Write(ring, UINT64_MAX, 0, 8);
    EXPECT_TRUE(ring.WakeWriterAt(4));
    ring.ConsumeTo(3);
    EXPECT_EQ(wakes, 0);
    ring.ConsumeTo(5);
    EXPECT_EQ(wakes, 1);
    ring.ConsumeTo(8);
    EXPECT_EQ(wakes, 1);                // once per request
    EXPECT_FALSE(ring.WakeWriterAt(6)); // already there: the writer goes on, no callback
    ring.ConsumeTo(8);
    EXPECT_EQ(wakes, 1);
}

TEST(FrameRing, SleepingReaderIsWokenByDataOrAWakeUp) {
    CFrameRing ring(64, 0, nullptr);
    const auto sleep = [&](uint64_t index, uint64_t wakeups) {
        return std::async(std::launch::async, [&ring, index, wakeups] {
            const auto start = std::chrono::steady_clock::now();
            ring.WaitForWrite(index, wakeups, std::chrono::steady_clock::now() + kLong);
            return std::chrono::steady_clock::now() - start;
        });
    };
    // Woken when the write index reaches what it waits for, not before.
    auto reader = sleep(10, ring.ReaderWakeups());
    Write(ring, UINT64_MAX, 0, 4);
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    Write(ring, UINT64_MAX, 4, 6);
    EXPECT_LT(reader.get(), kLong / 2);

    // Stopped while it waits (the end of the stream, a reset).
    reader = sleep(100, ring.ReaderWakeups());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ring.WakeReader();
    EXPECT_LT(reader.get(), kLong / 2);

    // A wake-up between the reader's last look and its sleep is not lost.
    const uint64_t seen = ring.ReaderWakeups();
    ring.WakeReader();
    EXPECT_LT(sleep(100, seen).get(), kLong / 2);
}

// Both sides at full speed through a small ring, each sleeping when it has nothing to do: every
// frame arrives once and in order, and neither side hangs. Under ThreadSanitizer this also
// checks that the frames are published before the index that hands them over.
TEST(FrameRing, WriterAndReaderThreadsHandOverEveryFrameInOrder) {
    constexpr uint64_t kFrames = 200000;
    std::mutex mutex;
    std::condition_variable roomCv;
    bool room = false;
    CFrameRing ring(64, 16, [&] {
        std::lock_guard lock(mutex);
        room = true;
        roomCv.notify_one();
    });
    std::thread writer([&] {
        uint64_t written = 0;
        while (written < kFrames) {
            const std::span<float> region = ring.WriteRegion(UINT64_MAX);
            if (region.empty()) {
                if (ring.WakeWriterAt(ring.WriteIndex() - ring.Reach() + 32)) {
                    std::unique_lock lock(mutex);
                    roomCv.wait(lock, [&] { return room; });
                    room = false;
                }
                continue;
            }
            const size_t count = std::min<uint64_t>(region.size() / 2, kFrames - written);
            for (size_t i = 0; i < count; ++i) {
                region[i * 2] = float(written + i);
                region[i * 2 + 1] = -float(written + i);
            }
            ring.Commit(count);
            written += count;
        }
    });
    uint64_t read = 0;
    uint64_t wrong = 0;
    while (read < kFrames) {
        const uint64_t wakeups = ring.ReaderWakeups();
        const uint64_t available = ring.WriteIndex() - read;
        if (available == 0) {
            ring.WaitForWrite(std::min(read + 16, kFrames), wakeups,
                              std::chrono::steady_clock::now() + kLong);
            continue;
        }
        const std::span<const float> frames = ring.Frames(read, available);
        for (size_t i = 0; i < frames.size() / 2; ++i) {
            wrong += frames[i * 2] != float(read + i) || frames[i * 2 + 1] != -float(read + i);
        }
        read += frames.size() / 2;
        ring.ConsumeTo(read);
    }
    writer.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(ring.ReadIndex(), kFrames);
}
