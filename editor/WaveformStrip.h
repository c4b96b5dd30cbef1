#pragma once
// The timing screen's waveform strip: at the top the whole song (its loudness, every mark, the
// play position and the stretch shown below), under it a zoomed view a few seconds wide that
// follows the play position, with the marks of each lane labelled. A click seeks; dragging a
// mark moves it within its neighbours (one step of the undo history, on release). From the
// keyboard, Left and Right (Home, End) choose the previous and next mark of the lines, + and -
// zoom (the wheel too); the screen's nudge keys then move the chosen mark. Screen readers see
// every mark as a child with its start as a value they can set.
//
// It draws what it is given: the song's envelope (made elsewhere), its length and the play
// position, all in the song's milliseconds.

#include "editor/StripMarks.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class CWaveEnvelope;

class CWaveformStrip : public QWidget {
    Q_OBJECT
public:
    explicit CWaveformStrip(QWidget* parent = nullptr);

    // Null while it is being made (the strip says so) or when the song cannot be decoded.
    void SetEnvelope(const CWaveEnvelope* envelope, bool pending);
    // What the strip shows, in words: the waveform's state, the play position and the span.
    QString StateText() const;
    void SetLength(qint64 ms);
    qint64 Length() const { return m_length; }
    void SetPosition(qint64 ms);
    qint64 Position() const { return m_position; }
    // A lane of marks; the first is the lines', the one the keys choose in.
    void AddLane(CStripMarks* marks);
    const std::vector<QPointer<CStripMarks>>& Lanes() const { return m_lanes; }

    // Width of the zoomed view in milliseconds: 2 s to 60 s, 6 s at first.
    qint64 Span() const { return m_span; }
    void SetSpan(qint64 ms);
    void ZoomIn();
    void ZoomOut();
    // The song's time at the left edge of the zoomed view.
    qint64 ViewStart() const;

    QRect OverviewRect() const;
    QRect DetailRect() const;
    // Zoomed view: x of a time and the time at an x.
    int XOf(qint64 ms) const;
    qint64 MsAt(int x) const;

    QSize sizeHint() const override;

signals:
    void SeekRequested(qint64 ms);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct SDrag {
        int lane = -1;
        int index = -1;
        qint64 ms = 0;
        qint64 grab = 0; // the mark's time minus the time under the pointer
        bool moved = false;
    };
    // The mark within a few pixels of x in the zoomed view, lines first: lane and index.
    std::pair<int, int> MarkNear(int x) const;
    qint64 OverviewMsAt(int x) const;
    qint64 MarkMs(int lane, int index) const;
    void ChooseStep(int by, bool toEnd);
    void AnnounceCurrent();
    void PaintWave(QPainter& painter, const QRect& area, qint64 from, qint64 to) const;
    void PaintRuler(QPainter& painter, const QRect& area) const;
    void PaintMarks(QPainter& painter, const QRect& area) const;
    // A line's label from x, elided before `next`; drawn only right of `labelEnd` (unless it is
    // the chosen line's). Returns where the labels drawn so far end.
    int PaintLabel(QPainter& painter, const CStripMarks& marks, int index, int x, int next,
                   int labelEnd) const;
    void PaintOverview(QPainter& painter, const QRect& area) const;

    const CWaveEnvelope* m_envelope = nullptr;
    bool m_pending = false;
    float m_loudest = 1;
    qint64 m_length = 0;
    qint64 m_position = 0;
    qint64 m_span = 6000;
    std::vector<QPointer<CStripMarks>> m_lanes;
    SDrag m_drag;
};
