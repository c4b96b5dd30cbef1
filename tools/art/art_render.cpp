// Renders SVG icons to PNG files and draws a contact sheet of the editor's art, so the set can be
// regenerated and inspected without any outside SVG renderer.
//
//   art_render png SVG SIZE OUT.png          one square PNG, SIZE x SIZE pixels
//   art_render sheet RESOURCE_DIR OUT.png    every icon at its own size and at 2x, every bitmap
//   art_render check RESOURCE_DIR            every alias the editor loads exists, parses cleanly
//                                            and has the size the editor's layout relies on,
//                                            and every icon picture is its source's rendering
//   art_render bitmaps RESOURCE_DIR          renders each art/<n>.svg to bitmaps/<n>.png and
//                                            bitmaps/<n>@2x.png (the player's bitmaps)
//   art_render skin-pictures RESOURCE_DIR    renders each art/skins/<name>.svg to
//                                            Skins/Image/<name>.png at its own size
//   art_render icons RESOURCE_DIR            renders each icons/<n>.svg to icons/<n>.png,
//                                            <n>@2x.png and <n>@3x.png
//   art_render check-player RESOURCE_DIR     the same check for the player, and every bitmap,
//                                            icon and skin picture equal to a fresh rendering
//                                            of its source
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QImage renderSvg(const QString& path, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

int writePng(const QString& svg, int size, const QString& out) {
    const QImage image = renderSvg(svg, QSize(size, size));
    if (image.isNull() || !image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")) {
        std::fprintf(stderr, "art_render: cannot render %s to %s\n", qPrintable(svg),
                     qPrintable(out));
        return 1;
    }
    return 0;
}

QString svgTitle(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto match =
        QRegularExpression("<title>([^<]*)</title>").match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// A vertical ramp like the editor's textured buttons: lighter at the top, darker at the bottom.
void paintButtonFace(QPainter& p, const QRect& r) {
    QLinearGradient ramp(r.topLeft(), r.bottomRight());
    ramp.setColorAt(0, QColor(0xfa, 0xfa, 0xfa));
    ramp.setColorAt(0.5, QColor(0xf0, 0xf0, 0xf0));
    ramp.setColorAt(1, QColor(0xc8, 0xc8, 0xc8));
    p.fillRect(r, ramp);
}

// Draws value right-aligned in places glyph cells, as the editor's digit display does.
void paintDigits(QPainter& p, QPoint at, const QImage& strip, int places, int value, qreal scale) {
    const int cell = strip.width() / 12;
    const QString text = QString::number(value).rightJustified(places, ' ').right(places);
    p.fillRect(QRectF(at, QSizeF((places * cell + 6 * scale) / scale,
                                 (strip.height() + 6 * scale) / scale)),
               QColor(0x17, 0x1a, 0x33));
    for (int i = 0; i < places; ++i) {
        const QChar c = text.at(i);
        const int glyph = c.isDigit() ? c.digitValue() : c == '-' ? 11 : 10;
        p.drawImage(
            QRectF(at.x() + 3 + i * cell / scale, at.y() + 3, cell / scale, strip.height() / scale),
            strip, QRectF(glyph * cell, 0, cell, strip.height()));
    }
}

int writeSheet(const QString& dir, const QString& out) {
    struct Use {
        int number;
        const char* where;
        int size;
        bool above;
    };
    const Use uses[] = {
        {128, "app", 32, true},       {141, "원본화면", 32, true},
        {140, "편집화면", 32, true},  {139, "저장화면", 32, true},
        {163, "가사검색", 32, true},  {164, "도움말", 32, true},
        {142, "MP3 열기", 32, false}, {143, "가사 입력", 32, false},
        {154, "재생", 16, false},     {159, "정지", 16, false},
        {160, "멈춤", 16, false},     {150, "입력", 16, true},
        {155, "삭제", 16, true},      {167, "수정내용 저장", 32, false},
        {161, "저 장", 32, true},
    };
    const int cols = 5, cellW = 300, cellH = 150;
    const int rows = (int(std::size(uses)) + cols - 1) / cols;
    QImage sheet(cols * cellW, rows * cellH + 260, QImage::Format_ARGB32);
    sheet.fill(QColor(0xe4, 0xe6, 0xee));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font("NanumGothic");
    font.setPixelSize(12);
    p.setFont(font);

    for (int i = 0; i < int(std::size(uses)); ++i) {
        const Use& u = uses[i];
        const QString svg = dir + QString("/icons/%1.svg").arg(u.number);
        const QPoint origin((i % cols) * cellW, (i / cols) * cellH);
        p.setPen(Qt::black);
        p.drawText(origin + QPoint(8, 16), QString("%1  %2px").arg(u.number).arg(u.size));
        p.drawText(QRect(origin + QPoint(8, 20), QSize(cellW - 16, 16)), Qt::AlignLeft,
                   svgTitle(svg));

        // A button at 1x: white for the navigation column, a textured face for the screens.
        const QSize button = u.above ? QSize(75, 60) : QSize(112, u.size > 16 ? 42 : 27);
        const QRect br(origin + QPoint(8, 44), button);
        if (u.number == 128 || (u.above && u.size == 32 && u.number != 161))
            p.fillRect(br, Qt::white);
        else
            paintButtonFace(p, br);
        const QImage one = renderSvg(svg, QSize(u.size, u.size));
        QRect textRect = br;
        if (u.above) {
            p.drawImage(br.left() + (br.width() - u.size) / 2, br.top() + 3, one);
            textRect.setTop(br.top() + 3 + u.size);
        } else {
            p.drawImage(br.left() + 3, br.top() + (br.height() - u.size) / 2, one);
            textRect.setLeft(br.left() + 3 + u.size + 3);
        }
        p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(u.where));

        // The same icon for a 2x screen, on white and on the button face.
        const QImage two = renderSvg(svg, QSize(2 * u.size, 2 * u.size));
        const QRect w2(origin + QPoint(130, 44), QSize(72, 72));
        p.fillRect(w2, Qt::white);
        p.drawImage(w2.left() + (72 - two.width()) / 2, w2.top() + (72 - two.height()) / 2, two);
        const QRect g2(origin + QPoint(210, 44), QSize(72, 72));
        paintButtonFace(p, g2);
        p.drawImage(g2.left() + (72 - two.width()) / 2, g2.top() + (72 - two.height()) / 2, two);
    }

    int y = rows * cellH + 10;
    for (const char* name : {"145", "147"}) {
        const QImage one(dir + QString("/bitmaps/%1.png").arg(name));
        const QImage two(dir + QString("/bitmaps/%1@2x.png").arg(name));
        p.drawText(8, y + 12,
                   QString("bitmap %1  %2 x %3").arg(name).arg(one.width()).arg(one.height()));
        p.drawImage(8, y + 18, one);
        p.drawImage(8 + one.width() + 20, y + 18, two);
        paintDigits(p, QPoint(8 + one.width() + two.width() + 40, y + 18), one, 7, 1234, 1);
        paintDigits(p, QPoint(8 + one.width() + two.width() + 40, y + 18 + one.height() + 10), two,
                    7, -56, 2);
        y += 18 + two.height() + 28;
    }
    const QImage rowImage(dir + "/bitmaps/133.png");
    p.drawText(8, y + 12,
               QString("bitmap 133  %1 x %2 (white)").arg(rowImage.width()).arg(rowImage.height()));
    p.drawRect(QRect(QPoint(199, y), rowImage.size() + QSize(1, 1)));
    p.drawImage(200, y + 1, rowImage);
    p.end();
    return sheet.save(out, "PNG") ? 0 : 1;
}

// Qt reports SVG features it cannot draw only as warnings; the check treats any as a failure.
int g_warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_warnings;
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

QMap<QString, QString> qrcAliases(const QString& qrc) {
    QMap<QString, QString> aliases;
    QFile file(qrc);
    if (!file.open(QIODevice::ReadOnly))
        return aliases;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("file")) {
            const QString alias = xml.attributes().value("alias").toString();
            aliases.insert(alias, xml.readElementText());
        }
    }
    return aliases;
}

struct Expect {
    const char* alias;
    QSize size;
};

// Every alias exists in the program's .qrc, parses cleanly and has the expected pixel size.
int checkAliases(const QString& dir, const QString& qrc, const std::vector<Expect>& expected) {
    qInstallMessageHandler(countWarnings);
    const QMap<QString, QString> aliases = qrcAliases(dir + "/" + qrc);
    int failures = 0;
    for (const Expect& e : expected) {
        const QString alias = QString::fromLatin1(e.alias);
        const QString path = dir + "/" + aliases.value(alias);
        QSize size;
        if (!aliases.contains(alias)) {
            std::fprintf(stderr, "missing alias %s\n", e.alias);
        } else {
            // Pixel size, whatever device pixel ratio the file name implies.
            size = QImage(path).size();
        }
        if (size != e.size) {
            std::fprintf(stderr, "%s: %dx%d, expected %dx%d\n", e.alias, size.width(),
                         size.height(), e.size.width(), e.size.height());
            ++failures;
        }
    }
    return failures || g_warnings ? 1 : 0;
}

// The player's bitmaps by number with their sizes at 1x, and its icons with their button sizes.
struct Art {
    int number;
    QSize size;
};
const Art kPlayerBitmaps[] = {
    {206, {341, 131}}, {207, {341, 252}}, {179, {341, 383}}, {251, {341, 161}}, {234, {171, 252}},
    {137, {16, 16}},   {140, {327, 9}},   {139, {14, 18}},   {247, {90, 9}},    {141, {14, 18}},
};
const Art kPlayerIcons[] = {
    {129, {32, 32}}, {212, {10, 9}},  {213, {10, 9}},  {218, {10, 9}},  {219, {10, 9}},
    {249, {38, 14}}, {250, {38, 14}}, {226, {38, 14}}, {227, {38, 14}}, {214, {38, 14}},
    {215, {38, 14}}, {210, {24, 20}}, {211, {24, 20}}, {228, {24, 20}}, {229, {24, 20}},
    {224, {24, 20}}, {225, {24, 20}}, {230, {24, 20}}, {231, {24, 20}}, {220, {24, 20}},
    {221, {24, 20}}, {222, {24, 20}}, {223, {24, 20}}, {259, {24, 20}}, {260, {24, 20}},
    {257, {24, 20}}, {258, {24, 20}}, {237, {55, 18}}, {240, {55, 18}}, {238, {55, 18}},
    {239, {55, 18}}, {241, {18, 18}}, {242, {18, 18}}, {243, {18, 18}}, {244, {18, 18}},
    {245, {18, 18}}, {246, {18, 18}}, {253, {20, 20}}, {254, {20, 20}}, {255, {20, 20}},
    {256, {20, 20}},
};

QImage renderBitmap(const QString& dir, int number, int scale) {
    const QString svg = dir + QString("/art/%1.svg").arg(number);
    const QSize own = QSvgRenderer(svg).defaultSize();
    return renderSvg(svg, own * scale).convertToFormat(QImage::Format_RGB32);
}

QString bitmapPath(const QString& dir, int number, int scale) {
    return dir + QString("/bitmaps/%1%2.png").arg(number).arg(scale == 2 ? "@2x" : "");
}

int writeBitmaps(const QString& dir) {
    QDir().mkpath(dir + "/bitmaps");
    for (const Art& art : kPlayerBitmaps) {
        for (int scale : {1, 2}) {
            const QImage image = renderBitmap(dir, art.number, scale);
            if (image.isNull() || !image.save(bitmapPath(dir, art.number, scale), "PNG", 9)) {
                std::fprintf(stderr, "art_render: cannot render bitmap %d\n", art.number);
                return 1;
            }
        }
    }
    return 0;
}

// The lyrics pane's pictures are PNG, decoded once by the pane and kept; an SVG picture would be
// a document of its own to draw. Each is drawn at twice its own size and scaled down smoothly, so
// its edges are supersampled, and kept at its own size, the size the skins draw it at: the pane
// decodes and keeps a quarter of the pixels and draws the picture without scaling it.
QStringList skinPictures(const QString& dir) {
    return QDir(dir + "/art/skins").entryList({"*.svg"}, QDir::Files, QDir::Name);
}

QImage renderSkinPicture(const QString& dir, const QString& svgName) {
    const QString svg = dir + "/art/skins/" + svgName;
    const QSize own = QSvgRenderer(svg).defaultSize();
    return renderSvg(svg, own * 2).scaled(own, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString skinPicturePath(const QString& dir, const QString& svgName) {
    return dir + "/Skins/Image/" + QFileInfo(svgName).completeBaseName() + ".png";
}

int writeSkinPictures(const QString& dir) {
    QDir().mkpath(dir + "/Skins/Image");
    for (const QString& name : skinPictures(dir)) {
        const QImage image = renderSkinPicture(dir, name);
        if (image.isNull() || !image.save(skinPicturePath(dir, name), "PNG", 9)) {
            std::fprintf(stderr, "art_render: cannot render skin picture %s\n", qPrintable(name));
            return 1;
        }
    }
    return 0;
}

// Largest difference of one channel (alpha too) between two images of one size (-1: sizes
// differ).
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = std::max({largest, std::abs(qAlpha(p[col]) - qAlpha(q[col])),
                                std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])),
                                std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return largest;
}

// The programs' icons are drawn ahead as PNG at one, two and three times their size: a window
// decodes only the pictures its screen needs, instead of drawing every SVG at three scales when
// it opens. Drawn as an SVG icon was drawn at run time, without extra hints.
QStringList iconSources(const QString& dir) {
    QStringList names = QDir(dir + "/icons").entryList({"*.svg"}, QDir::Files, QDir::Name);
    for (QString& name : names)
        name.chop(4);
    return names;
}

QImage renderIcon(const QString& dir, const QString& name, int scale) {
    QSvgRenderer renderer(dir + "/icons/" + name + ".svg");
    if (!renderer.isValid())
        return {};
    QImage image(renderer.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QString iconPath(const QString& dir, const QString& name, int scale) {
    return dir + "/icons/" + name + (scale > 1 ? QString("@%1x").arg(scale) : QString()) + ".png";
}

constexpr int kIconScales[] = {1, 2, 3};

int writeIcons(const QString& dir) {
    for (const QString& name : iconSources(dir)) {
        for (int scale : kIconScales) {
            const QImage image = renderIcon(dir, name, scale);
            if (image.isNull() || !image.save(iconPath(dir, name, scale), "PNG", 9)) {
                std::fprintf(stderr, "art_render: cannot render icon %s\n", qPrintable(name));
                return 1;
            }
        }
    }
    return 0;
}

// Every icon's pictures are what its source draws now; a little slack for the rasteriser.
int checkIcons(const QString& dir) {
    int failures = 0;
    for (const QString& name : iconSources(dir)) {
        for (int scale : kIconScales) {
            const int diff =
                largestDifference(QImage(iconPath(dir, name, scale)), renderIcon(dir, name, scale));
            if (diff < 0 || diff > 3) {
                std::fprintf(stderr, "icon %s at %dx is not its source's rendering (%d)\n",
                             qPrintable(name), scale, diff);
                failures = 1;
            }
        }
    }
    return failures;
}

// The aliases of an icon and its twins, each expected at its scale of the icon's size.
void expectIcon(std::vector<QByteArray>& names, std::vector<Expect>& expected, const QString& alias,
                QSize size) {
    for (int scale : kIconScales) {
        names.push_back((alias + (scale > 1 ? QString("@%1x").arg(scale) : QString())).toLatin1());
        expected.push_back({nullptr, size * scale});
    }
}

int check(const QString& dir) {
    struct Named {
        const char* alias;
        QSize size;
    };
    const Named icons[] = {
        {"icon/128", {32, 32}}, {"icon/128-small", {16, 16}}, {"icon/139", {32, 32}},
        {"icon/140", {32, 32}}, {"icon/141", {32, 32}},       {"icon/142", {32, 32}},
        {"icon/143", {32, 32}}, {"icon/150", {16, 16}},       {"icon/154", {16, 16}},
        {"icon/155", {16, 16}}, {"icon/159", {16, 16}},       {"icon/160", {16, 16}},
        {"icon/161", {32, 32}}, {"icon/163", {32, 32}},       {"icon/164", {32, 32}},
        {"icon/167", {32, 32}},
    };
    const Named bitmaps[] = {
        {"bitmap/133", {21, 18}},  {"bitmap/145", {312, 34}},    {"bitmap/145@2x", {624, 68}},
        {"bitmap/147", {156, 17}}, {"bitmap/147@2x", {312, 34}},
    };
    std::vector<Expect> expected;
    std::vector<QByteArray> names; // keeps the alias texts alive
    for (const Named& icon : icons)
        expectIcon(names, expected, QString::fromLatin1(icon.alias), icon.size);
    for (const Named& bitmap : bitmaps) {
        names.push_back(bitmap.alias);
        expected.push_back({nullptr, bitmap.size});
    }
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i].alias = names[i].constData();
    const int failures = checkAliases(dir, "editor.qrc", expected);
    return checkIcons(dir) || failures || g_warnings ? 1 : 0;
}

int checkPlayer(const QString& dir) {
    std::vector<Expect> expected;
    std::vector<QByteArray> names; // keeps the alias texts alive
    for (const Art& art : kPlayerBitmaps) {
        names.push_back(QString("bitmap/%1").arg(art.number).toLatin1());
        expected.push_back({nullptr, art.size});
        names.push_back(QString("bitmap/%1@2x").arg(art.number).toLatin1());
        expected.push_back({nullptr, art.size * 2});
    }
    for (const Art& art : kPlayerIcons)
        expectIcon(names, expected, QString("icon/%1").arg(art.number), art.size);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i].alias = names[i].constData();
    int failures = checkAliases(dir, "player.qrc", expected);
    // A bitmap must be what its source draws now; a little slack for the rasteriser's rounding.
    for (const Art& art : kPlayerBitmaps) {
        for (int scale : {1, 2}) {
            const int diff = largestDifference(QImage(bitmapPath(dir, art.number, scale)),
                                               renderBitmap(dir, art.number, scale));
            if (diff < 0 || diff > 3) {
                std::fprintf(stderr, "bitmap %d at %dx is not its source's rendering (%d)\n",
                             art.number, scale, diff);
                failures = 1;
            }
        }
    }
    failures |= checkIcons(dir);
    for (const QString& name : skinPictures(dir)) {
        const int diff =
            largestDifference(QImage(skinPicturePath(dir, name)), renderSkinPicture(dir, name));
        if (diff < 0 || diff > 3) {
            std::fprintf(stderr, "skin picture %s is not its source's rendering (%d)\n",
                         qPrintable(name), diff);
            failures = 1;
        }
    }
    return failures || g_warnings ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == "png")
        return writePng(args[2], args[3].toInt(), args[4]);
    if (args.size() == 4 && args[1] == "sheet")
        return writeSheet(QDir(args[2]).absolutePath(), args[3]);
    if (args.size() == 3 && args[1] == "check")
        return check(QDir(args[2]).absolutePath());
    if (args.size() == 3 && args[1] == "bitmaps")
        return writeBitmaps(QDir(args[2]).absolutePath());
    if (args.size() == 3 && args[1] == "skin-pictures")
        return writeSkinPictures(QDir(args[2]).absolutePath());
    if (args.size() == 3 && args[1] == "icons")
        return writeIcons(QDir(args[2]).absolutePath());
    if (args.size() == 3 && args[1] == "check-player")
        return checkPlayer(QDir(args[2]).absolutePath());
    std::fprintf(stderr,
                 "usage: art_render png SVG SIZE OUT.png | art_render sheet RESOURCE_DIR "
                 "OUT.png | art_render check RESOURCE_DIR | art_render bitmaps RESOURCE_DIR | "
                 "art_render skin-pictures RESOURCE_DIR | art_render icons RESOURCE_DIR | "
                 "art_render check-player RESOURCE_DIR\n");
    return 2;
}
