#pragma once
// The heard position between the engine's steps: the engine's heard position runs on through
// each block the output takes, but can stand or step where an output stalls or is late, while a
// sweep is drawn every frame. The song goes on at real-time pace between steps, so the estimate is
// a clock that runs from where the steps put it: it never falls behind the heard position (a step
// past it moves it up), and never runs more than MaxAheadMs ahead of it (a pause or a stall holds
// it there). A step back (a seek) starts it again there.

#include <algorithm>
#include <cstdint>

class CHeardClock {
public:
    static constexpr std::int64_t MaxAheadMs = 100;

    // The estimate at `nowMs` (a monotonic clock) given the engine's heard position now.
    std::int64_t Estimate(std::int64_t heardMs, std::int64_t nowMs) {
        std::int64_t estimate = m_anchorHeard + (nowMs - m_anchorNow);
        if (!m_running || heardMs < m_lastHeard || nowMs < m_anchorNow || estimate < heardMs) {
            estimate = heardMs;
            Anchor(heardMs, nowMs);
        } else if (estimate > heardMs + MaxAheadMs) {
            estimate = heardMs + MaxAheadMs;
            Anchor(estimate, nowMs);
        }
        m_running = true;
        m_lastHeard = heardMs;
        return estimate;
    }

private:
    void Anchor(std::int64_t heard, std::int64_t now) {
        m_anchorHeard = heard;
        m_anchorNow = now;
    }

    bool m_running = false;
    std::int64_t m_lastHeard = 0;
    std::int64_t m_anchorHeard = 0;
    std::int64_t m_anchorNow = 0;
};
