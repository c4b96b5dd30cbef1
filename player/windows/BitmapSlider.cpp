#include "player/windows/BitmapSlider.h"

#include "player/windows/PlayerBitmap.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// What a screen reader finds of a slider: its role, its range and its value, read as text.
class CSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CSliderAccessible(CBitmapSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? Slider()->ValueText() : QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return Slider()->Pos(); }
    // The value is the player's to set: a screen reader reads it and moves it with the keys.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Slider()->Maximum(); }
    QVariant minimumValue() const override { return Slider()->Minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    CBitmapSlider* Slider() const { return static_cast<CBitmapSlider*>(widget()); }
};

QAccessibleInterface* SliderAccessible(const QString&, QObject* object) {
    auto* slider = dynamic_cast<CBitmapSlider*>(object);
    return slider ? new CSliderAccessible(slider) : nullptr;
}

} // namespace

CBitmapSlider::CBitmapSlider(int trackBitmap, int thumbBitmap)
    : m_trackBitmap(trackBitmap), m_thumbBitmap(thumbBitmap) {
    // Every pixel is painted from the bitmaps; nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    static const bool factory = [] {
        QAccessible::installFactory(SliderAccessible);
        return true;
    }();
    Q_UNUSED(factory);
}

QString CBitmapSlider::ValueText() const {
    return QString::number(m_position);
}

void CBitmapSlider::Create(const QRect& rect, QWidget* parent, int id) {
    setParent(parent);
    setGeometry(rect);
    m_id = id;
    const QPixmap thumb = m_thumbBitmap ? PlayerBitmap(m_thumbBitmap, 1.0) : QPixmap();
    m_thumbWidth = thumb.width();
    m_thumbHeight = thumb.height() / 2;
}

// An empty or reversed range is ignored, which keeps the divisor in ThumbRect above zero.
void CBitmapSlider::SetRange(int minimum, int maximum) {
    if (minimum >= maximum) {
        return;
    }
    m_minimum = minimum;
    m_maximum = maximum;
    update();
}

void CBitmapSlider::SetPos(int position) {
    if (position < m_minimum || position > m_maximum) {
        return;
    }
    const QRect before = ThumbRect();
    const bool changed = position != m_position;
    m_position = position;
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, position);
        QAccessible::updateAccessibility(&event);
    }
    // Positions come several times a second while a song plays, and on a long song most of them
    // leave the thumb on the same pixel: only a moved thumb is drawn again, where it was and where
    // it is, with whatever else the window draws on the same turn (the spectrum).
    if (ThumbRect() != before) {
        update(before.united(ThumbRect()));
    }
}

void CBitmapSlider::TrackEnds(int* a, int* b) const {
    const QRect r = rect();
    *a = r.left() + m_thumbWidth / 2;
    *b = r.left() + r.width() - m_thumbWidth / 2;
}

QRect CBitmapSlider::Band() const {
    const QRect r = rect();
    const int bottom = r.top() + r.height();
    return QRect(r.left(), (r.top() + bottom) / 2 - m_thumbHeight / 2, r.width(), m_thumbHeight);
}

int CBitmapSlider::ValueAt(QPoint point) const {
    int a = 0, b = 0;
    TrackEnds(&a, &b);
    const long long span = static_cast<long long>(m_maximum) - m_minimum;
    if (point.x() >= b) {
        return m_maximum;
    }
    if (point.x() <= a) {
        return m_minimum;
    }
    return static_cast<int>(m_minimum + span * (point.x() - a) / (b - a));
}

QRect CBitmapSlider::ThumbRect() const {
    int a = 0, b = 0;
    TrackEnds(&a, &b);
    const QRect r = rect();
    const long long offset =
        static_cast<long long>(m_position - m_minimum) * (b - a) / (m_maximum - m_minimum);
    return QRect(a + static_cast<int>(offset) - m_thumbWidth / 2,
                 (2 * r.top() + r.height() - m_thumbHeight) / 2, m_thumbWidth, m_thumbHeight);
}

void CBitmapSlider::DrawTrack(QPainter& painter) {
    if (m_trackBitmap) {
        painter.drawPixmap(0, 0,
                           PlayerBitmap(m_trackBitmap, painter.device()->devicePixelRatioF()));
    }
}

void CBitmapSlider::DrawThumb(QPainter& painter) {
    if (!m_thumbBitmap) {
        return;
    }
    const QPixmap thumb = PlayerBitmap(m_thumbBitmap, painter.device()->devicePixelRatioF());
    const qreal ratio = thumb.devicePixelRatio();
    const QRect place = ThumbRect();
    // The source is in the bitmap's own pixels, hence the ratio: a pressed thumb 20 high at ratio
    // 2 is read from y = 40.
    const QRectF source(0, (m_pressed ? m_thumbHeight : 0) * ratio, m_thumbWidth * ratio,
                        m_thumbHeight * ratio);
    painter.drawPixmap(QRectF(place), thumb, source);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
    // Track and thumb are composed off screen and shown in one copy, so a moving thumb never
    // flickers over a half-drawn track.
    const qreal ratio = devicePixelRatioF();
    QPixmap buffer(size() * ratio);
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::black);
    {
        // The inner scope ends this painter before the buffer is drawn to the widget.
        QPainter composer(&buffer);
        DrawTrack(composer);
        DrawThumb(composer);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

// Posted, not sent: the parent handles it after the mouse handler has returned. The event queue
// owns the event.
void CBitmapSlider::Post(CSliderNotifyEvent::Code code) {
    if (QWidget* parent = parentWidget()) {
        QCoreApplication::postEvent(parent, new CSliderNotifyEvent(m_id, code));
    }
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !Band().contains(point)) {
        return;
    }
    m_pressed = true;
    if ((focusPolicy() & Qt::TabFocus) && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    }
    // The widget keeps the mouse from the press to the release, as a capture would.
    SetPos(ValueAt(point));
    // SetPos repaints only a moved thumb, but the pressed picture must show even when the thumb
    // stays put.
    repaint();
    Post(CSliderNotifyEvent::Tracking);
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) {
        return;
    }
    const int value = ValueAt(event->position().toPoint());
    // A drag notifies only when the value changes, while a press and a release each notify
    // regardless.
    if (value != m_position) {
        SetPos(value);
        Post(CSliderNotifyEvent::Tracking);
    }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        return;
    }
    // Cleared before the repaint so that the normal picture is drawn again.
    m_pressed = false;
    SetPos(ValueAt(event->position().toPoint()));
    repaint();
    Post(CSliderNotifyEvent::Released);
}

void CBitmapSlider::focusInEvent(QFocusEvent*) {
    update(ThumbRect());
}

void CBitmapSlider::focusOutEvent(QFocusEvent*) {
    update(ThumbRect());
}
