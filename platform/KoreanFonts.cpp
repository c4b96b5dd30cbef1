#include "platform/KoreanFonts.h"

QStringList KoreanFontFamilies(const QString& face) {
    // Nanum Gothic first: its Latin widths give the dialog base units the templates were drawn
    // for (7 pixels at 9 pt), so they keep their proportions; Baekmuk's are a pixel wider.
    static const QStringList gothic{
        QStringLiteral("NanumGothic"),      QStringLiteral("NanumBarunGothic"),
        QStringLiteral("Baekmuk Gulim"),    QStringLiteral("Baekmuk Dotum"),
        QStringLiteral("Noto Sans CJK KR"), QStringLiteral("UnDotum"),
        QStringLiteral("sans-serif")};
    if (face == QStringLiteral("굴림") || face == QStringLiteral("돋움") ||
        face.compare(QStringLiteral("Gulim"), Qt::CaseInsensitive) == 0 ||
        face.compare(QStringLiteral("Dotum"), Qt::CaseInsensitive) == 0 || face.isEmpty()) {
        return gothic;
    }
    return QStringList{face} + gothic;
}
