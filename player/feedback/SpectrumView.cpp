#include "player/feedback/SpectrumView.h"

#include <QPainter>

CSpectrumView::CSpectrumView()
    : m_window(90, 34,
               [this] {
                   // Called on the engine's thread: only a queued repaint may come from there.
                   QMetaObject::invokeMethod(
                       this, [this] { update(); }, Qt::QueuedConnection);
               }),
      m_frame(90, 34, QImage::Format_RGB32) {}

void CSpectrumView::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (m_window.TakeFrame(reinterpret_cast<uint32_t*>(m_frame.bits()))) {
        m_shown = true;
    }
    if (m_shown) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }
}

void CSpectrumView::Clear() {
    m_window.TakeFrame(reinterpret_cast<uint32_t*>(m_frame.bits()));
    m_shown = false;
    update();
}
