/*
 * Turns the unit starts of a lyric line into a piecewise linear map between song time and units
 * sung. The constructor gathers the units into adjoining segments whose starts never decrease, and
 * sets an end no earlier than the last start. SungUnits reads the map from time to units and
 * MomentOf reads it back; both rely on that order.
 */
#include "player/session/UnitSweep.h"

#include <algorithm>
#include <cmath>

CUnitSweep::CUnitSweep(const lyrics::CSyncLine& line, std::optional<std::int64_t> nextLineMs) {
    m_units = line.unitStarts.size();
    // Starts of none, 1000, none and 1600 give two segments: units 0 to 2 from 1000, and unit 3
    // from 1600.
    for (std::size_t i = 0; i < line.unitStarts.size(); ++i) {
        if (line.unitStarts[i]) {
            // A start before the one before it (damaged timing) is taken as that one.
            const std::int64_t start = std::max(line.unitStarts[i]->Ms(),
                                                m_segments.empty() ? 0 : m_segments.back().start);
            // Units before the first timed one are sung with it.
            const std::size_t first = m_segments.empty() ? 0 : i;
            m_segments.push_back({start, first, i + 1 - first});
        } else if (!m_segments.empty()) {
            ++m_segments.back().count;
        }
    }
    if (m_segments.empty())
        return;
    const std::int64_t last = m_segments.back().start;
    m_end = line.unitsEnd ? line.unitsEnd->Ms() : last + LastUnitMs;
    if (nextLineMs)
        m_end = std::min(m_end, *nextLineMs);
    // When the next line starts before the last segment does, that segment gets length zero
    // instead of a negative one.
    m_end = std::max(m_end, last);
}

std::int64_t CUnitSweep::MomentOf(double units) const {
    if (m_segments.empty()) {
        return 0;
    }
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        const CSegment& segment = m_segments[i];
        const double last = double(segment.first + segment.count);
        // A value on a boundary falls to the later segment and gives its start. With three units
        // sung from 1000 to 1600, 1.5 units give 1300.
        if (units < last || i + 1 == m_segments.size()) {
            const std::int64_t end = i + 1 < m_segments.size() ? m_segments[i + 1].start : m_end;
            const double share =
                std::clamp((units - double(segment.first)) / double(segment.count), 0.0, 1.0);
            return segment.start + std::llround(share * double(end - segment.start));
        }
    }
    return m_end;
}

double CUnitSweep::SungUnits(std::int64_t ms) const {
    if (m_segments.empty() || ms < m_segments.front().start)
        return 0;
    // The segment being sung: the last that has started.
    const auto after =
        std::upper_bound(m_segments.begin(), m_segments.end(), ms,
                         [](std::int64_t t, const CSegment& segment) { return t < segment.start; });
    // The early return ensures that at least one segment has started, so there is one before
    // `after`.
    const CSegment& sung = *(after - 1);
    const std::int64_t end = after == m_segments.end() ? m_end : after->start;
    // A segment of length zero counts as fully sung, which also avoids dividing by zero; past the
    // end the share stays at 1.
    const double share =
        end > sung.start ? std::min(1.0, double(ms - sung.start) / double(end - sung.start)) : 1.0;
    return double(sung.first) + share * double(sung.count);
}
