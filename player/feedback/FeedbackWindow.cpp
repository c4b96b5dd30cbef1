/*
 * Passes pictures between two threads through one buffer that Present overwrites and TakeFrame
 * copies out, both under the same mutex.
 */
#include "player/feedback/FeedbackWindow.h"

#include <algorithm>

CFeedbackWindow::CFeedbackWindow(int width, int height, std::function<void()> frameReady)
    : m_width(width), m_height(height), m_frameReady(std::move(frameReady)),
      m_frame(size_t(width) * size_t(height)) {}

void CFeedbackWindow::Present(const uint32_t* rows) {
    bool waiting;
    {
        std::lock_guard lock(m_mutex);
        std::copy_n(rows, m_frame.size(), m_frame.begin());
        waiting = m_fresh;
        m_fresh = true;
    }
    // Called with the lock released, so a callback that takes the frame at once does not deadlock.
    if (!waiting) {
        m_frameReady();
    }
}

bool CFeedbackWindow::TakeFrame(uint32_t* rows) {
    std::lock_guard lock(m_mutex);
    if (!m_fresh) {
        return false;
    }
    std::copy(m_frame.begin(), m_frame.end(), rows);
    m_fresh = false;
    return true;
}
