// Ends players away from the caller's thread: closing a sound device can take tens of
// milliseconds, which a user interface must not wait for. Players handed over here fall silent at
// once and are destroyed in order on a thread of the reaper's; at exit it finishes its work.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vox {

class CEnginePlayer;

class CEngineReaper {
public:
    static void Dispose(std::unique_ptr<CEnginePlayer> player);
    ~CEngineReaper();

private:
    CEngineReaper();
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::deque<std::unique_ptr<CEnginePlayer>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace vox
