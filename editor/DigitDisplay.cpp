/*
 * Draws a whole number as glyphs copied from a bitmap strip and exposes the same number to
 * accessibility clients. Loading a strip sets the glyph size that both the widget's size and its
 * painting depend on; until one is loaded, only the sunken edge is drawn. A new value is stored
 * first, then announced, then optionally repainted, and painting turns it into glyph indexes
 * afresh each time.
 */
#include "editor/DigitDisplay.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <qdrawutil.h>

#include <limits>

namespace {

// The number as value text and, since the desktop's accessibility bus reads values only
// through a value interface, as a read-only value too.
class CDigitDisplayAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CDigitDisplayAccessible(CDigitDisplay* display)
        : QAccessibleWidget(display, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return QString::number(Display()->Value());
        }
        return QAccessibleWidget::text(kind);
    }
    // The cast matters: the result is an untyped pointer, and with two base classes the value
    // interface part need not start where the object does.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return Display()->Value(); }
    void setCurrentValue(const QVariant&) override {} // a read-out: nothing to set
    QVariant maximumValue() const override { return std::numeric_limits<int>::max(); }
    QVariant minimumValue() const override { return std::numeric_limits<int>::min(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    const CDigitDisplay* Display() const { return static_cast<const CDigitDisplay*>(widget()); }
};

// Returning null for other classes leaves them to Qt's remaining factories.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("CDigitDisplay")) {
        return new CDigitDisplayAccessible(static_cast<CDigitDisplay*>(object));
    }
    return nullptr;
}

} // namespace

CDigitDisplay::CDigitDisplay(QWidget* parent) : QWidget(parent) {
    // A static initialiser runs once, so the factory is installed with the first display and not
    // again for later ones.
    static const bool accessible = (QAccessible::installFactory(AccessibleFor), true);
    Q_UNUSED(accessible);
}

bool CDigitDisplay::SetBitmap(int resourceId, int digits) {
    QPixmap strip(QStringLiteral(":/editor/bitmap/%1").arg(resourceId));
    // Stored even when loading failed, so a failed load also drops the previous strip, while the
    // glyph size and number of places stay as they were.
    m_strip = strip;
    if (strip.isNull()) {
        return false;
    }
    m_glyphWidth = strip.width() / kGlyphCount;
    m_glyphHeight = strip.height();
    if (digits >= 1 && digits <= 10) {
        m_digits = digits;
    }
    update();
    resize(m_digits * m_glyphWidth + 2 * kMargin, m_glyphHeight + 2 * kMargin);
    return true;
}

void CDigitDisplay::SetValue(int value, bool repaint) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    // A screen reader that follows the read-out hears the new number.
    QAccessibleValueChangeEvent changed(this, value);
    QAccessible::updateAccessibility(&changed);
    // Without a repaint the new number is still stored and announced, but shows only when
    // something else causes a paint.
    if (repaint) {
        update();
    }
}

QList<int> CDigitDisplay::GlyphsFor(int value, int digits) {
    // For example, -5 in three places becomes " -5" and gives 10, 11, 5; 1234 in two places is cut
    // to "34" and gives 3, 4.
    const QString text = QString::number(value).rightJustified(digits, u' ').right(digits);
    QList<int> glyphs;
    glyphs.reserve(text.size());
    for (QChar c : text) {
        if (c.isDigit()) {
            glyphs.append(c.digitValue());
        } else if (c == u'-') {
            glyphs.append(kMinusGlyph);
        } else {
            glyphs.append(kBlankGlyph);
        }
    }
    return glyphs;
}

void CDigitDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), true, 1);
    if (m_strip.isNull()) {
        return;
    }
    const QList<int> glyphs = GlyphsFor(m_value, m_digits);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        painter.drawPixmap(kMargin + int(i) * m_glyphWidth, kMargin, m_strip,
                           glyphs[i] * m_glyphWidth, 0, m_glyphWidth, m_glyphHeight);
    }
}
