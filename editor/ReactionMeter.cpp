/*
 * Matches taps to the known click times and reduces them to one reaction lag. Tap stores at most
 * one lag per click in m_lags; Taps and Lag read them, and Reset empties them for a new run.
 */
#include "editor/ReactionMeter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 kEarliest = -300;
constexpr qint64 kLatest = 600;

} // namespace

void CReactionMeter::Tap(qint64 positionMs) {
    size_t nearest = 0;
    for (size_t i = 1; i < kClicksMs.size(); ++i) {
        // A tie keeps the earlier click: a tap at 1375 is 375 after the click at 1000.
        if (std::llabs(positionMs - kClicksMs[i]) < std::llabs(positionMs - kClicksMs[nearest])) {
            nearest = i;
        }
    }
    const qint64 lag = positionMs - kClicksMs[nearest];
    // A tap at 1400 is nearest to 1750, a lag of -350, and is dropped.
    if (lag >= kEarliest && lag <= kLatest && !m_lags[nearest]) {
        m_lags[nearest] = lag;
    }
}

void CReactionMeter::Reset() {
    m_lags = {};
}

int CReactionMeter::Taps() const {
    return int(std::count_if(m_lags.begin(), m_lags.end(), [](const auto& lag) { return lag; }));
}

std::optional<int> CReactionMeter::Lag() const {
    std::vector<qint64> lags;
    for (const auto& lag : m_lags) {
        if (lag) {
            lags.push_back(*lag);
        }
    }
    if (int(lags.size()) < kTapsNeeded) {
        return std::nullopt;
    }
    std::sort(lags.begin(), lags.end());
    const size_t middle = lags.size() / 2;
    // Six lags with 110 and 120 in the middle give 115; 11.5 then rounds to 12, so the result is
    // 120.
    const double median = lags.size() % 2 ? double(lags[middle])
                                          : (double(lags[middle - 1]) + double(lags[middle])) / 2;
    const int rounded = int(std::lround(median / 10)) * 10;
    return std::clamp(rounded, kMinOffset, kMaxOffset);
}
