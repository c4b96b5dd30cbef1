#pragma once
// A small picture bound to a feedback window: pixels 0x00RRGGBB, bottom-up (row 0 is the bottom
// row on screen), drawn by a handler on the engine's thread and shown whole on the window.

#include <cstdint>
#include <vector>

class CFeedbackWindow;

class CFeedbackSurface {
public:
    // The picture has the window's size and starts white.
    explicit CFeedbackSurface(CFeedbackWindow& window);

    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    // Row y counts from the bottom.
    uint32_t Pixel(unsigned x, unsigned y) const { return m_pixels[y * m_width + x]; }

    // White everywhere.
    void Clear();
    // Fills w columns from x and h rows from y, but only when the rectangle stays clear of the
    // right and top edges (x + w < width, y + h < height); otherwise nothing is drawn at all.
    void FillRect(unsigned x, unsigned y, unsigned w, unsigned h, uint32_t colour);
    // Hands the whole picture to the window.
    void Show();

private:
    CFeedbackWindow& m_window;
    const unsigned m_width;
    const unsigned m_height;
    std::vector<uint32_t> m_pixels;
    std::vector<uint32_t> m_shown; // the same, top row first, as the window takes it
};
