// The test clock of the null output (VOXLIRO_CLOCK=manual): time stands still until a test
// advances it, and then every playing null output plays exactly that much, so positions land on
// exact milliseconds.
//
// Advance(ms) first waits until every engine has carried out the commands already sent to it,
// then moves the clock, then waits until every null output has played up to the new time (or
// has reached the end of its stream, or is paused). It must not be called from an engine thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace vox {

class CManualClock {
public:
    static CManualClock& Instance();

    void Advance(long ms);
    int64_t Now(); // milliseconds since the process started using the clock

    // Engines: `idle` tells whether all commands sent so far have been carried out; the engine
    // calls Changed() whenever that may have become true.
    int AddEngine(std::function<bool()> idle);
    // Outputs: they report the clock time they have played up to.
    int AddOutput();
    void Remove(int id);
    void Settle(int id, int64_t now);
    void Changed();
    // Waits until the clock is no longer at `now`, or `stop` is set (followed by Changed());
    // returns the time.
    int64_t WaitBeyond(int64_t now, const std::atomic<bool>& stop);

private:
    CManualClock() = default;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int64_t m_now = 0;
    int m_nextId = 1;
    std::map<int, std::function<bool()>> m_engines;
    std::map<int, int64_t> m_outputs; // id -> time settled at
};

} // namespace vox
