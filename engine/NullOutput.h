// An output without sound: it takes frames at real-time pace (a block each time the one before
// has been heard) or as fast as they come (unthrottled), both on the engine's thread with no
// thread of its own, or as the manual test clock advances (on a thread of its own).
#pragma once

#include "engine/Output.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace vox {

class CNullOutput : public COutput {
public:
    CNullOutput(CFrameFeed& feed, EClockKind clock);
    ~CNullOutput() override;
    bool Open(long rate) override;
    void Serve() override;
    std::optional<std::chrono::steady_clock::time_point> ServeDue() const override;
    void ServeAhead() override;

private:
    void ServeRealtime();
    void RunManual();
    using Clock = std::chrono::steady_clock;
    // Takes up to `frames` frames, heard from `at` on (now unless given).
    size_t Take(int64_t frames, std::optional<Clock::time_point> at = std::nullopt);

    CFrameFeed& m_feed;
    EClockKind m_clock;
    long m_rate = 0;
    int m_clockId = 0;
    int64_t m_clockOpened = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace vox
