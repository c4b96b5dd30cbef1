// The sound device through a PulseAudio server directly (libpulse, loaded with the first open,
// as SDL2 is): one stream at the file's rate with a large buffer, so the server wakes rarely. A
// thread of ours writes what the server asks for; the heard position takes off the server's
// latency (its interpolated timing) at each write. Commands drop the server's queue at once: a
// Drop corks the stream and flushes it, a Resume uncorks it. At the end of a stream the rest is
// drained. Open fails when no server answers (then SDL is tried); a failed connection is
// remembered for the life of the process, as trying a missing server can take long.
#pragma once

#include "engine/Output.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace vox {

class CPulseOutput : public COutput {
public:
    explicit CPulseOutput(CFrameFeed& feed);
    ~CPulseOutput() override;
    bool Open(long rate) override;
    bool Lost() override;
    bool Drop() override;
    void Resume() override;

    // The server's buffer asked for, and the part it asks for at a time, in milliseconds.
    static constexpr long kBufferMs = 500;
    static constexpr long kRequestMs = 150;

private:
    bool Connect();
    void Close();
    void Run();
    // Under the loop's lock: frames written that the server has not played yet.
    int64_t QueuedLocked();
    static void Signal(void* self);

    CFrameFeed& m_feed;
    long m_rate = 0;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    // Under the loop's lock.
    bool m_corked = false;
    int64_t m_sinceFlush = 0;                           // frames written since the last flush
    std::chrono::steady_clock::time_point m_firstWrite; // the first of them
    bool m_timingStale = false; // a flush the server's timing has not answered yet
    int64_t m_startRead = 0;    // the server's read index when the stream began anew
    uint64_t m_drained = ~0ull; // the feed's generation whose end was drained
};

} // namespace vox
