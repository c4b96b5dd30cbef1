// Ends players away from the caller's thread: closing a sound device can take tens of
// milliseconds, which a user interface must not wait for. Players handed over here fall silent at
// once and are destroyed in order on a thread of the reaper's; at exit it finishes its work.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vox {

class CEnginePlayer;

class CEngineReaper {
public:
    // Silences `player` now; `destroy`, which ends it, runs on the reaper's thread.
    static void Dispose(CEnginePlayer& player, std::function<void()> destroy);
    ~CEngineReaper();

private:
    CEngineReaper();
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vox
