/*
 * Runs the destruction of players one at a time on a single background thread, fed by a queue of
 * callbacks guarded by a mutex and a condition variable.
 */
#include "engine/EngineReaper.h"

#include "engine/EnginePlayer.h"
#include "engine/ManualClock.h"
#include "engine/SdlAudio.h"

namespace vox {

CEngineReaper::CEngineReaper() {
    // Made first, these outlive the reaper at exit, when its last players are destroyed.
    CSdlAudio::Instance();
    CManualClock::Instance();
    m_thread = std::thread([this] { Run(); });
}

CEngineReaper::~CEngineReaper() {
    {
        // Set under the mutex, so Run cannot miss it between testing its condition and going to
        // sleep.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_work.notify_one();
    m_thread.join();
}

void CEngineReaper::Dispose(CEnginePlayer& player, std::function<void()> destroy) {
    player.Send(SCommand(VOX_CMD_STOP));
    static CEngineReaper reaper;
    std::lock_guard lock(reaper.m_mutex);
    reaper.m_queue.push_back(std::move(destroy));
    reaper.m_work.notify_one();
}

void CEngineReaper::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        // Stop alone does not end the loop: an empty queue here implies m_stop, so callbacks still
        // queued run first.
        if (m_queue.empty()) {
            return;
        }
        std::function<void()> destroy = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked during the slow callback, so Dispose can queue more players meanwhile.
        lock.unlock();
        destroy();
        lock.lock();
    }
}

} // namespace vox
