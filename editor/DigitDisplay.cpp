#include "editor/DigitDisplay.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <qdrawutil.h>

namespace {

class CDigitDisplayAccessible : public QAccessibleWidget {
public:
    explicit CDigitDisplayAccessible(CDigitDisplay* display)
        : QAccessibleWidget(display, QAccessible::StaticText) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return QString::number(static_cast<const CDigitDisplay*>(widget())->Value());
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String("CDigitDisplay")) {
        return new CDigitDisplayAccessible(static_cast<CDigitDisplay*>(object));
    }
    return nullptr;
}

} // namespace

CDigitDisplay::CDigitDisplay(QWidget* parent) : QWidget(parent) {
    static const bool accessible = (QAccessible::installFactory(AccessibleFor), true);
    Q_UNUSED(accessible);
}

bool CDigitDisplay::SetBitmap(int resourceId, int digits) {
    QPixmap strip(QStringLiteral(":/editor/bitmap/%1").arg(resourceId));
    strip_ = strip;
    if (strip.isNull()) {
        return false;
    }
    glyphWidth_ = strip.width() / kGlyphCount;
    glyphHeight_ = strip.height();
    if (digits >= 1 && digits <= 10) {
        digits_ = digits;
    }
    update();
    resize(digits_ * glyphWidth_ + 2 * kMargin, glyphHeight_ + 2 * kMargin);
    return true;
}

void CDigitDisplay::SetValue(int value, bool repaint) {
    value_ = value;
    if (repaint) {
        update();
    }
}

QList<int> CDigitDisplay::GlyphsFor(int value, int digits) {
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
    if (strip_.isNull()) {
        return;
    }
    const QList<int> glyphs = GlyphsFor(value_, digits_);
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        painter.drawPixmap(kMargin + int(i) * glyphWidth_, kMargin, strip_, glyphs[i] * glyphWidth_,
                           0, glyphWidth_, glyphHeight_);
    }
}
