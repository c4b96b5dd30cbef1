/*
 * Keeps a test thread in lock-step with the engine and output threads through one mutex and one
 * condition variable. Advance alone moves the time; outputs sleep in WaitBeyond, play the step and
 * report it through Settle, which lets Advance return.
 */
#include "engine/ManualClock.h"

namespace vox {

CManualClock& CManualClock::Instance() {
    static CManualClock clock;
    return clock;
}

void CManualClock::Advance(long ms) {
    std::unique_lock lock(m_mutex);
    // The idle callbacks run with m_mutex held, so one that called back into the clock would
    // deadlock.
    m_changed.wait(lock, [&] {
        for (const auto& [id, idle] : m_engines) {
            if (!idle()) {
                return false;
            }
        }
        return true;
    });
    m_now += ms;
    m_changed.notify_all();
    m_changed.wait(lock, [&] {
        for (const auto& [id, settled] : m_outputs) {
            if (settled < m_now) {
                return false;
            }
        }
        return true;
    });
}

int64_t CManualClock::Now() {
    std::lock_guard lock(m_mutex);
    return m_now;
}

int CManualClock::AddEngine(std::function<bool()> idle) {
    std::lock_guard lock(m_mutex);
    m_engines.emplace(m_nextId, std::move(idle));
    return m_nextId++;
}

int CManualClock::AddOutput() {
    std::lock_guard lock(m_mutex);
    // Counts as settled at the present time, so a new output does not hold up an Advance already
    // waiting.
    m_outputs.emplace(m_nextId, m_now);
    return m_nextId++;
}

void CManualClock::Remove(int id) {
    std::lock_guard lock(m_mutex);
    m_engines.erase(id);
    m_outputs.erase(id);
    m_changed.notify_all();
}

void CManualClock::Settle(int id, int64_t now) {
    std::lock_guard lock(m_mutex);
    if (auto it = m_outputs.find(id); it != m_outputs.end()) {
        it->second = now;
    }
    m_changed.notify_all();
}

void CManualClock::Changed() {
    std::lock_guard lock(m_mutex);
    m_changed.notify_all();
}

int64_t CManualClock::WaitBeyond(int64_t now, const std::atomic<bool>& stop) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_now != now || stop.load(); });
    return m_now;
}

} // namespace vox
