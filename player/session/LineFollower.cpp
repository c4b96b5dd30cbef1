/*
 * Matches play positions to lyric lines. OnPlayPosition only decides; the follower moves when the
 * caller passes a line to MoveTo, which keeps the three starts that let a report be answered
 * without a search. A new follower has all three at 0, so its first report searches.
 */
#include "player/session/LineFollower.h"

#include <utility>

namespace {

// Beyond any song: the last line stays current for positions up to this.
constexpr std::uint32_t AfterLastLine = 100000;
// A search finds the last line only below this position.
constexpr std::uint32_t LastLineSearchEnd = 10000;

} // namespace

CLineFollower::CLineFollower(std::vector<std::uint32_t> starts, std::uint32_t lead)
    : m_starts(std::move(starts)), m_lead(lead) {}

std::uint32_t CLineFollower::StartOf(std::size_t i) const {
    return i < m_starts.size() ? m_starts[i] : 0;
}

CLineFollower::Decision CLineFollower::OnPlayPosition(std::uint32_t pos) const {
    if (pos > m_lead) {
        pos -= m_lead;
    }
    if (m_cur < pos && pos < m_next) {
        return {Set, std::nullopt};
    }
    if (m_cur <= pos && m_next <= pos && pos < m_next2) {
        return {Next, m_index + 1};
    }
    Decision decision{Search, std::nullopt};
    for (std::size_t i = 0; i < m_starts.size(); ++i) {
        const std::uint32_t c = m_starts[i];
        std::uint32_t d = StartOf(i + 1);
        if (i + 1 == m_starts.size()) {
            // Set on reaching the last line, even when that line does not match and show stays
            // empty.
            decision.status = End;
            d = LastLineSearchEnd;
        }
        if (c <= pos && pos < d) {
            decision.show = i;
            break;
        }
    }
    return decision;
}

bool CLineFollower::BeforeFirstLine(std::uint32_t pos) const {
    if (pos > m_lead) {
        pos -= m_lead;
    }
    return !m_starts.empty() && pos < m_starts.front();
}

void CLineFollower::MoveTo(std::size_t k) {
    if (k + 1 == m_starts.size()) {
        m_cur = StartOf(k);
        m_next = m_next2 = AfterLastLine;
    } else {
        m_cur = StartOf(k);
        m_next = StartOf(k + 1);
        m_next2 = StartOf(k + 2);
    }
    m_index = k;
}
