#include "widgets/WindowTemplate.h"

#include "platform/KoreanFonts.h"

#include <QFontMetrics>

namespace {

// a * b / c rounded half away from zero, for non-negative a and b and positive c.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

QSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((width / 26 + 1) / 2, metrics.height());
}

QFont CWindowTemplate::Font() const {
    QFont font;
    font.setFamilies(KoreanFontFamilies(fontFace));
    font.setPixelSize(MulDiv(pointSize, 96, 72));
    return font;
}

QSize CWindowTemplate::BaseUnits() const {
    return fixedBaseUnits.isValid() ? fixedBaseUnits : DialogBaseUnits(Font());
}

QRect CWindowTemplate::ToPixels(const QRect& units) const {
    // Position and size convert separately, as the dialog manager does with template rows.
    const QSize base = BaseUnits();
    return QRect(MulDiv(units.left(), base.width(), 4), MulDiv(units.top(), base.height(), 8),
                 MulDiv(units.width(), base.width(), 4), MulDiv(units.height(), base.height(), 8));
}

QSize CWindowTemplate::PixelSize() const {
    return ToPixels(QRect(QPoint(0, 0), size)).size();
}
