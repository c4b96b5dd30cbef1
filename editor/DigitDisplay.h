#pragma once
// An LED-style read-out of a whole number, drawn with glyphs cut from one bitmap strip. A screen
// reader gets the number as the read-out's value text.

#include <QPixmap>
#include <QString>
#include <QWidget>

class CDigitDisplay : public QWidget {
    Q_OBJECT
public:
    // The strip holds 12 glyphs of equal width: the digits 0 to 9, a blank and a minus sign.
    static constexpr int kGlyphCount = 12;
    static constexpr int kBlankGlyph = 10;
    static constexpr int kMinusGlyph = 11;
    // Room around the glyphs, inside which the sunken edge is drawn.
    static constexpr int kMargin = 3;

    explicit CDigitDisplay(QWidget* parent = nullptr);

    // Loads bitmap :/editor/bitmap/<resourceId> as the strip and shows `digits` places (1 to 10;
    // other counts keep the current one), resizing the display to fit them with its top left
    // corner kept. Returns whether the bitmap was loaded.
    bool SetBitmap(int resourceId, int digits);
    void SetValue(int value, bool repaint);
    int Value() const { return m_value; }

    // The glyph index for each place: the value's decimal text right-aligned in `digits` places,
    // blanks in front, only the last `digits` characters kept when it is longer.
    static QList<int> GlyphsFor(int value, int digits);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_strip;
    int m_glyphWidth = 0;
    int m_glyphHeight = 0;
    int m_digits = 2;
    int m_value = 0;
};
