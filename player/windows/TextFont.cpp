/*
 * Keeps a font description and rebuilds the QFont through Remake whenever the height, weight or
 * escapement is set. While a painter is attached, each new font or colour is passed to it at once,
 * so Detach must come before that painter is destroyed.
 */
#include "player/windows/TextFont.h"

#include "platform/KoreanFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

CTextFont::CTextFont(const QString& face) : m_face(face) {
    Remake();
}

bool CTextFont::SetBold(bool bold) {
    const bool old = m_weight >= 500;
    m_weight = bold ? 700 : 400;
    Remake();
    return old;
}

// A QFont holds no angle, so the value is only kept for callers to read through Escapement.
int CTextFont::SetEscapement(int escapement) {
    const int old = m_escapement;
    m_escapement = escapement;
    Remake();
    return old;
}

int CTextFont::SetHeight(int height) {
    const int old = m_height;
    m_height = height;
    Remake();
    return old;
}

void CTextFont::SetTextColor(const QColor& colour) {
    m_colour = colour;
    if (m_painter) {
        m_painter->setPen(m_colour);
    }
}

void CTextFont::Attach(QPainter* painter) {
    m_painter = painter;
    m_painter->setFont(m_font);
    m_painter->setPen(m_colour);
}

void CTextFont::Remake() {
    QFont font;
    // "Arial" is rarely installed on Linux: its metric twins first, then the suite's fonts.
    QStringList families = KoreanFontFamilies(m_face);
    // The requested face stays first in the list, which must therefore hold at least one name
    // before these inserts.
    families.insert(1, QStringLiteral("Liberation Sans"));
    families.insert(2, QStringLiteral("Arimo"));
    font.setFamilies(families);
    font.setWeight(m_weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::PreferQuality);
    const int size = std::abs(m_height);
    // A height of 0 falls back to 12 pixels.
    font.setPixelSize(size > 0 ? size : 12);
    if (m_height > 0) {
        // A cell height counts the font's internal leading as well: shrink the character to fit.
        const qreal cell = QFontMetricsF(font).height();
        if (cell > 0) {
            // For height 16 and a measured cell of 20, the size becomes 16 * 16 / 20 = 12.8,
            // rounded to 13.
            font.setPixelSize(std::max(1, static_cast<int>(std::lround(size * size / cell))));
        }
    }
    m_font = font;
    if (m_painter) {
        m_painter->setFont(m_font);
    }
}
