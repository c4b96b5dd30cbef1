#pragma once
// The spectrum area as the engine's thread sees it: the handle the player hands the engine for the
// feedback module. A handler presents each finished picture here; the area takes the newest one
// on the user-interface thread and shows it. Pictures that come faster than the area shows them
// replace each other, and only one wake-up of the area is ever pending.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CFeedbackWindow {
public:
    // `frameReady` is called on the presenting thread when a picture comes after the last one
    // was taken; it must only schedule the taking.
    CFeedbackWindow(int width, int height, std::function<void()> frameReady);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Any thread: a picture of Width() x Height() pixels 0x00RRGGBB, rows from the top.
    void Present(const uint32_t* rows);
    // The taking thread: copies the newest picture into `rows` when one came since the last
    // call; false (and `rows` untouched) otherwise.
    bool TakeFrame(uint32_t* rows);

private:
    const int m_width;
    const int m_height;
    const std::function<void()> m_frameReady;
    std::mutex m_mutex;
    std::vector<uint32_t> m_frame;
    bool m_fresh = false;
};
