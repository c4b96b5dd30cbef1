#pragma once
// The player's font helper: a font description that makes its font again whenever one attribute
// changes, with the text colour to draw in.

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

class CTextFont {
public:
    // Height -12 (a 12-pixel character), weight 400, no escapement, black text.
    explicit CTextFont(const QString& face);

    // Bold on (weight 700) or off (400); returns whether the old weight was 500 or more.
    bool SetBold(bool bold);
    // Tenths of a degree, counter-clockwise; returns the old value.
    int SetEscapement(int escapement);
    // Positive: height of the character cell; negative: height of the character itself, in
    // pixels. Returns the old value.
    int SetHeight(int height);
    // Kept, and applied at once to the painter the font is attached to.
    void SetTextColor(const QColor& colour);
    // The painter draws with this font and colour from now on, until Detach (before the painter
    // ends).
    void Attach(QPainter* painter);
    void Detach() { m_painter = nullptr; }

    const QFont& Font() const { return m_font; }

private:
    void Remake();

    QString m_face;
    int m_height = -12;
    int m_weight = 400;
    int m_escapement = 0;
    QColor m_colour = Qt::black;
    QFont m_font;
    QPainter* m_painter = nullptr;
};
