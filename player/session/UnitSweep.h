#pragma once
// How far the sweep of a line timed by units has come at a moment of the song: the units sung,
// and the share of the one being sung that has passed (its share of the time up to the next
// unit's start). A unit without a start is sung together with the timed unit before it.

#include "lyrics/LyricsDocument.h"

#include <cstdint>
#include <optional>
#include <vector>

class CUnitSweep {
public:
    // The last unit of a line without an end is sung for at most this long.
    static constexpr std::int64_t LastUnitMs = 1500;

    CUnitSweep() = default;
    // The line's units; `nextLineMs` is when the next line starts, if one does: no unit is sung
    // past it.
    CUnitSweep(const lyrics::CSyncLine& line, std::optional<std::int64_t> nextLineMs);

    // Whether the line has a unit with a start (else nothing sweeps).
    bool Sweeps() const { return !m_segments.empty(); }
    // The units sung at `ms`: 2.5 means units 0 and 1 and half of unit 2.
    double SungUnits(std::int64_t ms) const;
    // The moment at which the sweep shows `units` sung (the earliest, where it stands still).
    std::int64_t MomentOf(double units) const;
    // When the sweep has reached its end and stays still.
    std::int64_t EndMs() const { return m_end; }
    std::size_t UnitCount() const { return m_units; }

private:
    struct CSegment {
        std::int64_t start;
        std::size_t first, count; // the units it sings
    };
    std::vector<CSegment> m_segments;
    std::int64_t m_end = 0;
    std::size_t m_units = 0;
};
