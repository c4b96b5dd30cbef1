#pragma once
// A horizontal slider drawn from two bitmaps: a track copied whole and a thumb whose bitmap holds
// the normal image above the pressed one. Presses and drags become a value; each change is posted
// to the parent as a CSliderNotifyEvent, which carries no value: the parent reads Pos() when it
// handles the event.

#include <QEvent>
#include <QPixmap>
#include <QWidget>

class CSliderNotifyEvent : public QEvent {
public:
    static constexpr QEvent::Type Type = static_cast<QEvent::Type>(QEvent::User + 0x0401);
    enum Code { Tracking = 0x0402, Released = 0x0403 };

    CSliderNotifyEvent(int id, Code code) : QEvent(Type), m_id(id), m_code(code) {}
    int Id() const { return m_id; }
    Code NotifyCode() const { return m_code; }

private:
    int m_id;
    Code m_code;
};

class CBitmapSlider : public QWidget {
public:
    // Bitmap numbers 0: nothing is drawn (the plain slider).
    explicit CBitmapSlider(int trackBitmap = 0, int thumbBitmap = 0);

    // Places the slider in its parent with its control id and takes the thumb size from the
    // thumb bitmap (a missing bitmap leaves it 0 x 0).
    void Create(const QRect& rect, QWidget* parent, int id);

    void SetRange(int minimum, int maximum);
    void SetPos(int position);
    int Pos() const { return m_position; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }
    int Id() const { return m_id; }
    bool IsPressed() const { return m_pressed; }

    // The value as a person reads it, for screen readers: the number by default.
    virtual QString ValueText() const;

    // Geometry in client coordinates.
    QRect Band() const;
    int ValueAt(QPoint point) const;
    QRect ThumbRect() const;

protected:
    virtual void DrawTrack(QPainter& painter);
    virtual void DrawThumb(QPainter& painter);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Ends of the track, left and right: the values' minimum and maximum.
    void TrackEnds(int* a, int* b) const;
    void Post(CSliderNotifyEvent::Code code);

    int m_trackBitmap;
    int m_thumbBitmap;
    int m_id = 0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    bool m_pressed = false;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
};
