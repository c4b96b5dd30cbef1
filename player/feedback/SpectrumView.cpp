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
    if (m_window.TakeFrame(reinterpret_cast<uint32_t*>(m_frame.bits()))) {
        Show(true);
    }
    if (!m_shown) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_frame);
}

void CSpectrumView::Show(bool shown) {
    m_shown = shown;
    // A picture covers the whole area: the window beneath need not be drawn first, 30 times a
    // second. Without one the window's white box shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, shown);
}

void CSpectrumView::Clear() {
    m_window.TakeFrame(reinterpret_cast<uint32_t*>(m_frame.bits()));
    Show(false);
    update();
}
