/*
 * Draws a song's waveform twice, as a whole-song overview and as a zoomed view around the play
 * position, with lanes of marks over it, and turns mouse and keyboard input into seeks, choices
 * and moves. The zoomed geometry derives from the position, span and length through ViewStart,
 * which XOf and MsAt share, so painting and hit testing agree. A drag lives in m_drag as a preview
 * and reaches its lane only on release. The first lane is special: it alone has labels, arrow-key
 * stepping and focus announcements.
 */
#include "editor/WaveformStrip.h"

#include "editor/StripAccessible.h"
#include "editor/TimingListModel.h"
#include "playback/WaveEnvelope.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kOverviewHeight = 20;
constexpr int kRulerHeight = 13;
constexpr int kLabelHeight = 15;
// Reach in pixels to either side of a mark within which the pointer takes hold of it.
constexpr int kGrabPixels = 5;
// Limits of the zoomed view's width in milliseconds, 2 to 60 seconds; SetSpan enforces them.
constexpr qint64 kMinSpan = 2000;
constexpr qint64 kMaxSpan = 60000;
// The play position stands this far into the zoomed view, so the coming seconds are in sight.
constexpr double kPositionAt = 0.3;

QColor Blend(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

// The play position's colour: red, darker on a light background and lighter on a dark one, so
// that it reads on either.
QColor PositionColour(const QPalette& palette) {
    return palette.color(QPalette::Base).lightnessF() > 0.5 ? QColor(200, 0, 0)
                                                            : QColor(255, 110, 110);
}

// Minutes are not padded and seconds are, the rest being cut off: 75900 ms gives "1:15".
QString Clock(qint64 ms) {
    return QStringLiteral("%1:%2").arg(ms / 60000).arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CWaveformStrip::CWaveformStrip(QWidget* parent) : QWidget(parent) {
    CStripAccessible::Install();
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("파형"));
    setAccessibleDescription(QStringLiteral(
        "노래 전체와 재생 위치 부근의 파형, 줄마다 시작 표시. 클릭하면 그 위치로 가고, 표시를 "
        "끌면 시작시간이 옮겨집니다. ←→ 표시 고르기, Alt+←→ 또는 [ ] 0.1초 옮기기 (Shift와 함께 "
        "1초), + - 또는 휠 확대/축소"));
    // Without tracking, Qt sends move events only while a button is down, and the cursor could not
    // change over a mark.
    setMouseTracking(true);
}

QSize CWaveformStrip::sizeHint() const {
    return {400, 110};
}

// Keeps the bare pointer without taking ownership, so the envelope must outlive its use here or be
// replaced by another call first.
void CWaveformStrip::SetEnvelope(const CWaveEnvelope* envelope, bool pending) {
    m_envelope = envelope;
    m_pending = pending;
    m_loudest = 1;
    if (m_envelope && m_envelope->LengthMs() > 0) {
        // Quiet songs fill the strip too.
        m_loudest = std::max(0.05f, m_envelope->Span(0, double(m_envelope->LengthMs())).peak);
    }
    update();
}

QString CWaveformStrip::StateText() const {
    if (!m_envelope) {
        return m_pending ? QStringLiteral("파형을 만드는 중") : QStringLiteral("파형 없음");
    }
    return QStringLiteral("재생 위치 %1, 보이는 폭 %2초")
        .arg(CTimingListModel::ClockText(lyrics::CTime::FromMs(m_position)))
        .arg(double(m_span) / 1000);
}

void CWaveformStrip::SetLength(qint64 ms) {
    m_length = std::max<qint64>(0, ms);
    update();
}

// The zoomed view follows the position, so a new one can scroll the waveform, the ruler and the
// marks as well as move the position line.
void CWaveformStrip::SetPosition(qint64 ms) {
    if (ms == m_position) {
        return;
    }
    m_position = ms;
    update();
}

// The order of calls matters: the first lane added is the one with labels and keyboard stepping,
// it wins over later ones in MarkNear, and it is painted on top of them.
void CWaveformStrip::AddLane(CStripMarks* marks) {
    m_lanes.emplace_back(marks);
    connect(marks, &CStripMarks::Changed, this, qOverload<>(&QWidget::update));
    connect(marks, &CStripMarks::CurrentChanged, this, [this] {
        update();
        AnnounceCurrent();
    });
    update();
}

void CWaveformStrip::SetSpan(qint64 ms) {
    m_span = std::clamp(ms, kMinSpan, kMaxSpan);
    update();
}

// One step shows two thirds of the present span and ZoomOut half as much again, so 12000 ms goes
// to 8000 and back. Integer division can lose a millisecond on the way: 10000, 6666, 9999.
void CWaveformStrip::ZoomIn() {
    SetSpan(m_span * 2 / 3);
}

void CWaveformStrip::ZoomOut() {
    SetSpan(m_span * 3 / 2);
}

// With a span of 10000 and the position at 60000 the view starts at 57000. Near the end it stops
// at length minus span, so the position line travels right instead of the view running past the
// song. The zero bound is applied last, so a song shorter than the span starts at the left edge.
qint64 CWaveformStrip::ViewStart() const {
    const qint64 start = m_position - qint64(double(m_span) * kPositionAt);
    return std::max<qint64>(0, std::min(start, m_length - m_span));
}

QRect CWaveformStrip::OverviewRect() const {
    return {1, 1, width() - 2, kOverviewHeight};
}

// At a height of 110 the overview takes rows 1 to 20, the dividing line row 21, and this area rows
// 23 to 108, which leaves row 109 to the frame.
QRect CWaveformStrip::DetailRect() const {
    return {1, kOverviewHeight + 3, width() - 2, height() - kOverviewHeight - 4};
}

// The result is not clamped: a time outside the view gives an x outside the area, which callers
// have to filter or clip. In an area 400 pixels wide with a span of 10000, a pixel is 25 ms, so a
// time 3000 ms into the view lands 120 pixels from the left.
int CWaveformStrip::XOf(qint64 ms) const {
    const QRect area = DetailRect();
    return area.left() + int(std::lround(double(ms - ViewStart()) * area.width() / double(m_span)));
}

// The inverse of XOf, but held within the song, so a click in the empty space after a short song
// gives its end, and with length 0 the result is 0.
qint64 CWaveformStrip::MsAt(int x) const {
    const QRect area = DetailRect();
    const qint64 ms = ViewStart() + qint64(double(x - area.left()) * double(m_span) / area.width());
    return std::clamp<qint64>(ms, 0, m_length);
}

qint64 CWaveformStrip::OverviewMsAt(int x) const {
    const QRect area = OverviewRect();
    const double share = std::clamp(double(x - area.left()) / area.width(), 0.0, 1.0);
    return qint64(share * double(m_length));
}

// The time to paint a mark at: the preview while that mark is being dragged, otherwise the lane's
// own time. Hit testing and keyboard stepping read the lane directly.
qint64 CWaveformStrip::MarkMs(int lane, int index) const {
    if (m_drag.lane == lane && m_drag.index == index && m_drag.moved) {
        return m_drag.ms;
    }
    return m_lanes[size_t(lane)]->Ms(index);
}

// Returns lane and mark index, or -1 for both when nothing is in reach. Lanes are tried in order
// and the first with a hit wins, even if a later lane has a nearer mark. Within a lane the nearest
// mark wins, and the lower index on a tie.
std::pair<int, int> CWaveformStrip::MarkNear(int x) const {
    const qint64 from = MsAt(x - kGrabPixels);
    const qint64 to = MsAt(x + kGrabPixels);
    for (size_t lane = 0; lane < m_lanes.size(); ++lane) {
        const CStripMarks* marks = m_lanes[lane];
        if (!marks) {
            continue;
        }
        int best = -1;
        // One more than the reach, so that a mark exactly kGrabPixels away still passes the strict
        // comparison.
        int bestDistance = kGrabPixels + 1;
        for (int i = 0; i < marks->Count(); ++i) {
            const qint64 ms = marks->Ms(i);
            if (ms < from || ms > to) {
                continue;
            }
            const int distance = std::abs(XOf(ms) - x);
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        if (best >= 0) {
            return {int(lane), best};
        }
    }
    return {-1, -1};
}

// A press in the overview seeks, as does one in the rest of the strip away from marks; a press
// near a mark chooses it and prepares a drag without changing its time.
void CWaveformStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (OverviewRect().contains(at)) {
        emit SeekRequested(OverviewMsAt(at.x()));
        return;
    }
    const auto [lane, index] = MarkNear(at.x());
    if (lane < 0) {
        emit SeekRequested(MsAt(at.x()));
        return;
    }
    const qint64 ms = m_lanes[size_t(lane)]->Ms(index);
    // The grab offset keeps the mark from jumping to the pointer: a mark at 5000 pressed at 5060
    // gets -60, and moving the pointer to 5560 puts it at 5500. Moved stays false until the
    // pointer moves, so a plain click never calls Move.
    m_drag = {lane, index, ms, ms - MsAt(at.x()), false};
    m_lanes[size_t(lane)]->Choose(index);
}

void CWaveformStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_drag.lane < 0 || !(event->buttons() & Qt::LeftButton)) {
        setCursor(DetailRect().contains(at) && MarkNear(at.x()).first >= 0 ? Qt::SizeHorCursor
                                                                           : Qt::ArrowCursor);
        return;
    }
    CStripMarks* marks = m_lanes[size_t(m_drag.lane)];
    // The lane may have gone or lost marks since the press, so the drag is dropped rather than use
    // a stale index.
    if (!marks || m_drag.index >= marks->Count()) {
        m_drag = {};
        return;
    }
    // The lane's range is asked for again on each move, and the preview is held inside it, so the
    // mark visibly stops at its limit during the drag.
    const auto [earliest, latest] = marks->Range(m_drag.index, m_length);
    m_drag.ms = std::clamp(MsAt(at.x()) + m_drag.grab, earliest, latest);
    m_drag.moved = true;
    update();
}

void CWaveformStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag.lane < 0) {
        return;
    }
    // The drag is copied and cleared before Move, so anything painted or read in response to the
    // move gets the lane's own times instead of the preview. A whole drag ends in a single Move
    // call.
    const SDrag drag = m_drag;
    m_drag = {};
    CStripMarks* marks = m_lanes[size_t(drag.lane)];
    if (drag.moved && marks && drag.index < marks->Count()) {
        marks->Move(drag.index, drag.ms);
    }
    update();
}

void CWaveformStrip::wheelEvent(QWheelEvent* event) {
    // Only the sign counts, so an event zooms one step however large its delta, and a purely
    // horizontal one leaves the zoom alone. Accepting the event keeps it from scrolling a parent.
    const int steps = event->angleDelta().y();
    if (steps > 0) {
        ZoomIn();
    } else if (steps < 0) {
        ZoomOut();
    }
    event->accept();
}

// Steps through the first lane and stops at its ends instead of wrapping. With toEnd, only the
// sign of by matters: negative goes to the first mark, otherwise to the last.
void CWaveformStrip::ChooseStep(int by, bool toEnd) {
    CStripMarks* lines = m_lanes.empty() ? nullptr : m_lanes.front().data();
    if (!lines || lines->Count() == 0) {
        return;
    }
    int index = lines->Current();
    if (toEnd) {
        index = by < 0 ? 0 : lines->Count() - 1;
    } else if (index < 0) {
        // Nothing chosen: the mark at or before the play position, or the first.
        index = 0;
        // Relies on marks being in time order. With marks at 1000, 4000 and 9000 and the position
        // at 5000, mark 1 is taken; the direction of the key plays no part in this first choice.
        while (index + 1 < lines->Count() && lines->Ms(index + 1) <= m_position) {
            ++index;
        }
    } else {
        index = std::clamp(index + by, 0, lines->Count() - 1);
    }
    lines->Choose(index);
}

void CWaveformStrip::keyPressEvent(QKeyEvent* event) {
    // Keypad keys carry a modifier of their own, and Shift is let through because many layouts
    // need it to type a plus. Other combinations, such as those with Alt, fall to the base class,
    // which ignores them so that the parent can handle them.
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       event->modifiers() == Qt::KeypadModifier ||
                       event->modifiers() == Qt::ShiftModifier;
    if (plain) {
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Shift with an arrow is not a plain step, so it is left to the parent too.
            if (event->modifiers() != Qt::ShiftModifier) {
                ChooseStep(event->key() == Qt::Key_Left ? -1 : 1, false);
                return;
            }
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            ChooseStep(event->key() == Qt::Key_Home ? -1 : 1, true);
            return;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomIn();
            return;
        case Qt::Key_Minus:
            ZoomOut();
            return;
        default:
            break;
        }
    }
    // Space, Enter, Up and Down are the screen's.
    QWidget::keyPressEvent(event);
}

void CWaveformStrip::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The frame is painted in another colour while the strip has focus, so gaining or losing it
    // needs a repaint.
    update();
    AnnounceCurrent();
}

void CWaveformStrip::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// Tells assistive technology that focus is on the first lane's current mark, using the mark index
// as the child index. It stays silent without keyboard focus, so a selection changed elsewhere
// does not pull a screen reader here.
void CWaveformStrip::AnnounceCurrent() {
    if (!hasFocus() || m_lanes.empty() || !m_lanes.front() || !QAccessible::isActive()) {
        return;
    }
    const int index = m_lanes.front()->Current();
    if (index < 0) {
        return;
    }
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(index);
    QAccessible::updateAccessibility(&focus);
}

void CWaveformStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    painter.setPen(colours.color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(1, kOverviewHeight + 1, width() - 2, kOverviewHeight + 1);

    // Has to come before the clip below, which would cut the overview away. The position line is
    // painted last so that it lies over waveform, marks and labels.
    PaintOverview(painter, OverviewRect());
    const QRect detail = DetailRect();
    // Marks, labels and ruler text can start or end outside the view; the clip keeps them off the
    // frame and the overview.
    painter.setClipRect(detail);
    // Leaves the label band free above the waveform and the ruler free below it: of 86 rows, 58
    // remain.
    const QRect wave = detail.adjusted(0, kLabelHeight, 0, -kRulerHeight);
    if (m_envelope) {
        PaintWave(painter, wave, ViewStart(), ViewStart() + m_span);
    } else {
        painter.setPen(colours.color(QPalette::PlaceholderText));
        painter.drawText(wave, Qt::AlignCenter,
                         m_pending ? QStringLiteral("파형을 만드는 중…")
                                   : QStringLiteral("파형을 그릴 수 없습니다"));
    }
    PaintRuler(painter, detail);
    PaintMarks(painter, detail);
    const int x = XOf(m_position);
    painter.setPen(QPen(PositionColour(colours), 2));
    painter.drawLine(x, detail.top(), x, detail.bottom());
}

// Draws one pixel column at a time from the envelope's level over the stretch that column covers:
// a pale bar for the peak, then a stronger one for the root mean square over it. With half at 28,
// m_loudest at 0.5, a peak of 0.25 and a mean square of 0.01, the bars reach 14 and 5.6 pixels to
// each side of the middle. Callers must have checked that m_envelope is set.
void CWaveformStrip::PaintWave(QPainter& painter, const QRect& area, qint64 from, qint64 to) const {
    const QPalette& colours = palette();
    const QColor loud = colours.color(QPalette::Highlight);
    const QColor peak = Blend(colours.color(QPalette::Base), loud, 0.45);
    const double middle = area.top() + area.height() / 2.0;
    const double half = area.height() / 2.0 - 1;
    const double perPixel = double(to - from) / area.width();
    for (int i = 0; i < area.width(); ++i) {
        const double start = double(from) + perPixel * i;
        const CWaveEnvelope::SLevel level = m_envelope->Span(start, start + perPixel);
        const double peakHeight = std::min(1.0, double(level.peak / m_loudest)) * half;
        // Capped at the peak bar, so the inner bar never sticks out of the pale one.
        const double rmsHeight =
            std::min(peakHeight, double(std::sqrt(level.meanSquare) / m_loudest) * half);
        const int x = area.left() + i;
        painter.setPen(peak);
        painter.drawLine(QPointF(x, middle - peakHeight), QPointF(x, middle + peakHeight));
        painter.setPen(loud);
        painter.drawLine(QPointF(x, middle - rmsHeight), QPointF(x, middle + rmsHeight));
    }
}

void CWaveformStrip::PaintRuler(QPainter& painter, const QRect& area) const {
    const QPalette& colours = palette();
    const int base = area.bottom() - kRulerHeight + 1;
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(area.left(), base, area.right(), base);
    // A label every 1, 2, 5 or 10 seconds, whichever leaves room for it.
    qint64 labelEvery = 1000;
    // Takes the first step at least 48 pixels wide. In 400 pixels a span of 10000 gives 40 for one
    // second and 80 for two, so labels come every 2 seconds; if no step is wide enough, 10 seconds
    // stays.
    for (const qint64 step : {1000, 2000, 5000, 10000}) {
        labelEvery = step;
        if (double(step) * area.width() / double(m_span) >= 48) {
            break;
        }
    }
    painter.setPen(colours.color(QPalette::Text));
    // Starts at the whole second at or before the view, so a label cut by the left edge is still
    // drawn. Ticks and labels depend on absolute time, so they move along with the waveform
    // instead of jumping as it scrolls.
    for (qint64 ms = ViewStart() / 1000 * 1000; ms <= ViewStart() + m_span; ms += 1000) {
        const int x = XOf(ms);
        const bool labelled = ms % labelEvery == 0;
        painter.drawLine(x, base, x, base + (labelled ? 4 : 2));
        if (labelled) {
            painter.drawText(QRect(x + 2, base + 1, 60, kRulerHeight - 1),
                             Qt::AlignLeft | Qt::AlignVCenter, Clock(ms));
        }
    }
}

// Needs the marks of a lane in time order, since it stops at the first one past the view. Lanes
// are painted from last to first to leave the first on top; the others get dashed lines that start
// below the label band, and no labels.
void CWaveformStrip::PaintMarks(QPainter& painter, const QRect& area) const {
    const qint64 from = ViewStart();
    const qint64 to = ViewStart() + m_span;
    for (size_t lane = m_lanes.size(); lane-- > 0;) {
        const CStripMarks* marks = m_lanes[lane];
        if (!marks) {
            continue;
        }
        const bool lines = lane == 0;
        const int current = marks->Current();
        const int top = lines ? area.top() : area.top() + kLabelHeight;
        int labelEnd = area.left() - 1; // labels never overlap: a later one starts after
        int before = -1;                // the last mark left of the view
        for (int i = 0; i < marks->Count(); ++i) {
            const qint64 ms = MarkMs(int(lane), i);
            if (ms < from) {
                before = i;
                continue;
            }
            if (ms > to) {
                break;
            }
            const int x = XOf(ms);
            const bool chosen = i == current;
            painter.setPen(QPen(palette().color(chosen ? QPalette::Highlight : QPalette::Text),
                                chosen ? 2 : 1, lines ? Qt::SolidLine : Qt::DashLine));
            painter.drawLine(x, top, x, area.bottom() - kRulerHeight);
            if (lines) {
                // True only at the first visible mark, and only if an earlier one lies left of the
                // view. That label gets the room from the left edge up to this mark.
                if (i == before + 1 && before >= 0) {
                    // The line being sung keeps its label at the left edge while its start is out
                    // of sight.
                    labelEnd = PaintLabel(painter, *marks, before, area.left(), x, labelEnd);
                }
                const int next =
                    i + 1 < marks->Count() ? XOf(MarkMs(int(lane), i + 1)) : area.right();
                labelEnd = PaintLabel(painter, *marks, i, x, next, labelEnd);
            }
        }
        // When no mark is in view, the loop never reaches the label call for the earlier mark, so
        // it is painted here with the full width to itself.
        if (lines && before >= 0 && (before + 1 >= marks->Count() || MarkMs(0, before + 1) > to)) {
            PaintLabel(painter, *marks, before, area.left(), area.right(), labelEnd);
        }
    }
}

// Returns the right edge of the last painted label, which the caller passes on to the next call; a
// skipped label returns labelEnd unchanged.
int CWaveformStrip::PaintLabel(QPainter& painter, const CStripMarks& marks, int index, int x,
                               int next, int labelEnd) const {
    const QPalette& colours = palette();
    const bool chosen = index == marks.Current();
    // The 9 pixels are 6 of padding in the box and 3 of gap: with x at 100 and next at 180, the
    // text gets 71 and the box ends at 176 at most.
    const int room = std::max(0, next - x - 9);
    const QString text = painter.fontMetrics().elidedText(marks.Label(index), Qt::ElideRight, room);
    const QRect box(x, DetailRect().top(), painter.fontMetrics().horizontalAdvance(text) + 6,
                    kLabelHeight - 1);
    // A label that would touch the previous one is left out, except the chosen mark's, which is
    // painted over it.
    if (text.isEmpty() || (!chosen && box.left() <= labelEnd)) {
        return labelEnd;
    }
    painter.fillRect(box, colours.color(chosen ? QPalette::Highlight : QPalette::AlternateBase));
    painter.setPen(colours.color(chosen ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(box.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    return box.right();
}

void CWaveformStrip::PaintOverview(QPainter& painter, const QRect& area) const {
    const QPalette& colours = palette();
    if (m_envelope && m_length > 0) {
        PaintWave(painter, area, 0, m_length);
    }
    // Everything below divides by the length through xOf, so an unknown length ends the painting
    // here.
    if (m_length <= 0) {
        return;
    }
    const auto xOf = [&](qint64 ms) {
        return area.left() + int(double(ms) * area.width() / double(m_length));
    };
    if (!m_lanes.empty() && m_lanes.front()) {
        const CStripMarks* lines = m_lanes.front();
        painter.setPen(colours.color(QPalette::Text));
        int drawn = -1; // one tick per pixel column, however many lines share it
        for (int i = 0; i < lines->Count(); ++i) {
            // Reads the preview time too, so the tick follows a drag in the overview as well.
            const int x = xOf(MarkMs(0, i));
            if (x != drawn) {
                painter.drawLine(x, area.bottom() - 5, x, area.bottom());
                drawn = x;
            }
        }
        if (const int current = lines->Current(); current >= 0) {
            const int x = xOf(MarkMs(0, current));
            painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
            painter.drawLine(x, area.top(), x, area.bottom());
        }
    }
    // The stretch the zoomed view shows.
    QColor window = colours.color(QPalette::Highlight);
    // The pen is set before the alpha is lowered, which gives the window a solid outline around a
    // translucent fill.
    painter.setPen(window);
    window.setAlpha(40);
    painter.setBrush(window);
    const int left = xOf(ViewStart());
    // At least 3 pixels wide, so the window stays visible on a long song: 2000 ms of 600000 in 400
    // pixels would be little more than one.
    painter.drawRect(
        QRect(left, area.top(), std::max(3, xOf(ViewStart() + m_span) - left), area.height() - 1));
    painter.setBrush(Qt::NoBrush);
    const int x = xOf(m_position);
    painter.setPen(QPen(PositionColour(colours), 2));
    painter.drawLine(x, area.top(), x, area.bottom());
}
