/*
 * Paints word boxes with their start times, wrapping them into rows, and spells the same content
 * out for screen readers. Show replaces the whole state, rebuilds the accessible description and
 * asks for a repaint; paintEvent then lays the boxes out afresh from that state and the current
 * widget width. Both take their times from TimeText, so the painted and the spoken text agree.
 */
#include "editor/UnitLane.h"

#include <QPainter>
#include <QStringList>

CUnitLane::CUnitLane(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("단어 타이밍"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
}

// Cuts to hundredths rather than rounding and lifts a negative time to zero: 12509 ms gives 1250
// hundredths and so "12.50", and 5070 ms gives "5.07" because the fraction is padded to two
// digits.
QString CUnitLane::TimeText(const std::optional<lyrics::CTime>& start) {
    if (!start) {
        return QStringLiteral("--");
    }
    const qint64 centis = std::max<qint64>(start->Ms(), 0) / 10;
    return QStringLiteral("%1.%2").arg(centis / 100).arg(centis % 100, 2, 10, QLatin1Char('0'));
}

void CUnitLane::Show(std::vector<CUnit> units, int next, int selected) {
    m_units = std::move(units);
    m_next = next;
    m_selected = selected;
    QStringList spoken;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        QString item = m_units[i].text + QLatin1Char(' ') + TimeText(m_units[i].start);
        if (int(i) == m_next) {
            item += QStringLiteral(" (다음)");
        }
        if (int(i) == m_selected) {
            item += QStringLiteral(" (선택)");
        }
        spoken << item;
    }
    setAccessibleDescription(spoken.isEmpty() ? QStringLiteral("단어 없음")
                                              : spoken.join(QStringLiteral(", ")));
    update();
}

void CUnitLane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int boxHeight = 2 * line + 6;
    int x = 4, y = 4;
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        const CUnit& unit = m_units[i];
        const QString time = TimeText(unit.start);
        const int width =
            std::max(metrics.horizontalAdvance(unit.text), metrics.horizontalAdvance(time)) + 8;
        // Wraps when the box would cross the right margin. The x > 4 test keeps a box wider than
        // the widget on the row it already starts, which would otherwise leave an empty row above
        // it.
        if (x + width > this->width() - 4 && x > 4) {
            x = 4;
            y += boxHeight + 4;
        }
        const QRect box(x, y, width, boxHeight);
        const bool selected = int(i) == m_selected;
        painter.fillRect(box, selected ? QColor(200, 220, 255) : QColor(245, 245, 250));
        painter.setPen(int(i) == m_next ? QPen(QColor(255, 128, 0), 2)
                                        : QPen(QColor(180, 180, 200)));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(255, 64, 64));
        painter.drawText(QRect(x, y + 2, width, line), Qt::AlignCenter, unit.text);
        painter.setPen(unit.start ? QColor(60, 60, 140) : QColor(160, 160, 160));
        painter.drawText(QRect(x, y + 2 + line, width, line), Qt::AlignCenter, time);
        x += width + 4;
    }
}
