#pragma once
// A row of level bars with falling peak marks, drawn on a feedback surface. Each update moves a
// bar half-way toward its new value; a peak the level no longer reaches holds for four updates and
// then falls ever faster.

#include <cstddef>
#include <vector>

class CFeedbackSurface;

struct CBar {
    unsigned width;
    unsigned level = 0;
    unsigned maximum;
    unsigned fall = 0; // updates since the peak was last reached
    unsigned peak = 0;
    unsigned peakThickness = 1;

    void Update(unsigned value);
};

class CBarGraph {
public:
    CBarGraph(CFeedbackSurface& surface, unsigned count, unsigned width, unsigned gap,
              unsigned maximum);

    size_t Count() const { return m_bars.size(); }
    const CBar& Bar(size_t index) const { return m_bars[index]; }
    void Update(size_t index, unsigned value) { m_bars[index].Update(value); }

    // Clears the surface and draws bars 1 and up (bar 0 never shows) from the bottom, each with
    // its peak mark; bars that would reach the right edge are left out.
    void Draw();

private:
    CFeedbackSurface& m_surface;
    unsigned m_width;
    unsigned m_gap;
    std::vector<CBar> m_bars;
};
