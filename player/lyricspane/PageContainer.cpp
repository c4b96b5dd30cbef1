/*
 * Serves the HTML renderer's callbacks: it finds fonts, pictures and style sheets for a page,
 * measures text and paints the laid-out result with Qt. StartPage has to come before a page is
 * read, because the page's base address and title then change the folder and caption it sets.
 * Addresses of pictures and imported style sheets pass through Resolve, which asks the access
 * rules before a file is opened. Painting callbacks get their painter through the renderer's
 * handle, while the clip callbacks get no handle and use the stored painter instead. Fonts outlive
 * a page and are shared by use counts.
 */
#include "player/lyricspane/PageContainer.h"

#include "lyrics/CodePage.h"
#include "platform/CheckedFile.h"
#include "platform/KoreanFonts.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <cmath>

namespace {

// The handle is a QPainter pointer cast to an integer by whoever starts the drawing. Nothing here
// can check that, so any other value breaks every painting callback.
QPainter* PainterOf(litehtml::uint_ptr hdc) {
    return reinterpret_cast<QPainter*>(hdc);
}

QColor ColorOf(const litehtml::web_color& c) {
    return QColor(c.red, c.green, c.blue, c.alpha);
}

QRect RectOf(const litehtml::position& p) {
    return QRect(p.x, p.y, p.width, p.height);
}

bool HasRadius(const litehtml::border_radiuses& r) {
    // One radius other than zero is enough; callers then take the slower path with antialiasing.
    return r.top_left_x || r.top_left_y || r.top_right_x || r.top_right_y || r.bottom_right_x ||
           r.bottom_right_y || r.bottom_left_x || r.bottom_left_y;
}

// A box with rounded corners, each corner with its own radii.
QPainterPath RoundedPath(const QRectF& box, const litehtml::border_radiuses& r) {
    // Runs clockwise from the top edge, just after the top left corner. arcTo takes the box of the
    // whole ellipse, hence the doubled radii, and counts angles counter-clockwise from three
    // o'clock, so a sweep of -90 goes clockwise. With a box from 0 to 100 and a radius of 10, the
    // top line ends at 90 and the arc's ellipse spans 80 to 100. With a zero radius the line
    // itself reaches the corner.
    QPainterPath path;
    const qreal x = box.x(), y = box.y(), right = box.right(), bottom = box.bottom();
    path.moveTo(x + r.top_left_x, y);
    path.lineTo(right - r.top_right_x, y);
    path.arcTo(right - 2 * r.top_right_x, y, 2 * r.top_right_x, 2 * r.top_right_y, 90, -90);
    path.lineTo(right, bottom - r.bottom_right_y);
    path.arcTo(right - 2 * r.bottom_right_x, bottom - 2 * r.bottom_right_y, 2 * r.bottom_right_x,
               2 * r.bottom_right_y, 0, -90);
    path.lineTo(x + r.bottom_left_x, bottom);
    path.arcTo(x, bottom - 2 * r.bottom_left_y, 2 * r.bottom_left_x, 2 * r.bottom_left_y, 270, -90);
    path.lineTo(x, y + r.top_left_y);
    path.arcTo(x, y, 2 * r.top_left_x, 2 * r.top_left_y, 180, -90);
    path.closeSubpath();
    return path;
}

bool Visible(const litehtml::border& b) {
    // A border needs both a width and a style that paints; a width alone draws nothing.
    return b.width > 0 && b.style != litehtml::border_style_none &&
           b.style != litehtml::border_style_hidden;
}

bool Broken(const litehtml::border& b) {
    return b.style == litehtml::border_style_dashed || b.style == litehtml::border_style_dotted;
}

// A pen that draws a dashed or dotted border of the border's width: dashes three widths long with
// gaps as long, dots square with gaps of their size.
QPen BrokenPen(const litehtml::border& b) {
    // Qt counts dash patterns in pen widths, so {3, 3} with a 2 pixel border gives dashes and gaps
    // of 6 pixels. The flat cap matters: square caps would lengthen each dash by half a width at
    // both ends and close the gaps of a dotted line.
    QPen pen(ColorOf(b.color), b.width, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern(b.style == litehtml::border_style_dashed ? QList<qreal>{3, 3}
                                                                : QList<qreal>{1, 1});
    return pen;
}

// One square side of a border, in the box it covers; a broken one along the box's middle.
void DrawSide(QPainter* painter, const QRect& side, const litehtml::border& b, bool across) {
    if (!Broken(b)) {
        painter->fillRect(side, ColorOf(b.color));
        return;
    }
    // The clip keeps the stroke inside this side's box, and the saved state gives the caller back
    // its own pen and clip.
    painter->save();
    painter->setClipRect(side, Qt::IntersectClip);
    painter->setPen(BrokenPen(b));
    // Unlike QRect, QRectF has its right edge at x + width. A side at x 10 that is 100 wide is
    // stroked from 10 to 111, and the clip cuts it at 110, so the line cannot end short.
    const QRectF box(side);
    if (across) {
        painter->drawLine(QPointF(box.left(), box.center().y()),
                          QPointF(box.right() + 1, box.center().y()));
    } else {
        painter->drawLine(QPointF(box.center().x(), box.top()),
                          QPointF(box.center().x(), box.bottom() + 1));
    }
    painter->restore();
}

// A CSS font-family list as families to try, the generic names as the suite's Korean faces and
// every list ending in the fonts that have Hangul.
QStringList FamiliesOf(const QString& faces) {
    // Order is preference: the page's own faces come first, then the fallbacks not yet listed.
    // "Arial, serif" gives Arial, the three serif faces, then the Korean fallbacks. "sans-serif"
    // adds nothing itself, since the fallbacks stand in for it.
    QStringList families;
    for (QString face : faces.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        face = face.trimmed();
        if (face.size() >= 2 && (face.front() == QLatin1Char('"') || face.front() == '\'')) {
            face = face.mid(1, face.size() - 2).trimmed();
        }
        const QString generic = face.toLower();
        if (generic == QLatin1String("serif")) {
            families << QStringLiteral("NanumMyeongjo") << QStringLiteral("Noto Serif CJK KR")
                     << QStringLiteral("Baekmuk Batang");
        } else if (generic == QLatin1String("monospace")) {
            families << QStringLiteral("NanumGothicCoding") << QStringLiteral("DejaVu Sans Mono");
        } else if (generic != QLatin1String("sans-serif") && !face.isEmpty()) {
            families << face;
        }
    }
    for (const QString& fallback : KoreanFontFamilies(QString())) {
        if (!families.contains(fallback)) {
            families << fallback;
        }
    }
    return families;
}

} // namespace

CPageContainer::CPageContainer(const CSkinAccess& access) : m_access(access) {}

void CPageContainer::StartPage(const QString& folder) {
    // Clears what the previous page may have left: its base address would misdirect this page's
    // relative links, and its title would stay if this page has none. The fonts are kept on
    // purpose.
    m_folder = folder;
    m_caption.clear();
    m_pictures.StartPage();
}

QString CPageContainer::Resolve(const QString& link, const QString& baseFile) const {
    // Turns a link into the canonical path of a file that may be read, or an empty string when the
    // link is empty, refused or leads to no existing file. With the page folder /s/a,
    // "img/x.png?v=2" becomes /s/a/img/x.png, as the query is not part of the path.
    const QString text = link.trimmed();
    if (text.isEmpty()) {
        return QString();
    }
    const QUrl url(text);
    QString path;
    if (url.scheme() == QLatin1String(CSkinAccess::Scheme)) {
        path = CSkinAccess::PathOf(url);
    } else if (!url.scheme().isEmpty() || text.startsWith(QLatin1String("//"))) {
        // An address that starts with two slashes has no scheme but names a host, so it needs its
        // own test.
        return QString(); // the web, other local files by their URL, data: nothing is fetched
    } else {
        // A relative address: its path part, decoded, in the folder of the page or style sheet.
        const QString relative = url.path(QUrl::FullyDecoded);
        // A link inside a style sheet is relative to that sheet, not to the page; baseFile is the
        // sheet's path as import_css set it.
        const QString folder = baseFile.isEmpty() ? m_folder : QFileInfo(baseFile).path();
        if (relative.isEmpty() || folder.isEmpty()) {
            return QString();
        }
        // A leading slash means a full local path, not the top of the skin's folder. It must still
        // pass the access check below.
        path = relative.startsWith(QLatin1Char('/')) ? relative : folder + '/' + relative;
    }
    // The check comes after the joining, so that "../" parts in the link are included in what is
    // judged.
    if (path.isEmpty() || !m_access.Allows(CSkinAccess::UrlOf(path))) {
        return QString();
    }
    // Links and dot parts are resolved, so one file reached in several ways has one path for the
    // picture store. A file that does not exist gives an empty string here.
    return QFileInfo(path).canonicalFilePath();
}

QImage CPageContainer::PictureOf(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl) {
    // A null src or baseurl becomes an empty string: the first yields no picture, the second falls
    // back to the page's folder. Callers must expect a null image.
    const QString path = Resolve(QString::fromUtf8(src), QString::fromUtf8(baseurl));
    return path.isEmpty() ? QImage() : m_pictures.Picture(path);
}

litehtml::uint_ptr CPageContainer::create_font(const litehtml::tchar_t* faceName, int size,
                                               int weight, litehtml::font_style italic,
                                               unsigned int decoration,
                                               litehtml::font_metrics* fm) {
    const bool slanted = italic == litehtml::fontStyleItalic;
    // Every property that changes the font must be in the key, or two different requests would
    // share one entry.
    FontKey key{faceName ? faceName : "", size, weight, slanted, decoration};
    std::unique_ptr<CFontEntry>& entry = m_fonts[key];
    if (!entry) {
        QFont font;
        font.setFamilies(FamiliesOf(QString::fromUtf8(faceName)));
        // Qt does not accept a pixel size of zero or less, so the smallest text is one pixel high.
        // The key keeps the size as asked.
        font.setPixelSize(std::max(1, size));
        font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
        font.setItalic(slanted);
        font.setUnderline(decoration & litehtml::font_decoration_underline);
        font.setStrikeOut(decoration & litehtml::font_decoration_linethrough);
        font.setOverline(decoration & litehtml::font_decoration_overline);
        font.setStyleStrategy(QFont::PreferQuality);
        entry = std::make_unique<CFontEntry>(CFontEntry{font, QFontMetrics(font), 0});
    }
    // Counts each request, new or repeated; the renderer gives it back through delete_font.
    ++entry->uses;
    if (fm) {
        fm->ascent = entry->metrics.ascent();
        fm->descent = entry->metrics.descent();
        fm->height = entry->metrics.height();
        fm->x_height = entry->metrics.xHeight();
        // Underlined and struck-through text keeps its line across the spaces.
        fm->draw_spaces = slanted || decoration != 0;
    }
    // The handle is the entry's own address. The entry sits behind a unique_ptr, so it stays in
    // place while the map grows.
    return reinterpret_cast<litehtml::uint_ptr>(entry.get());
}

void CPageContainer::delete_font(litehtml::uint_ptr font) {
    // Kept for the next page; only a page that asked for very many sizes makes the unused go.
    --reinterpret_cast<CFontEntry*>(font)->uses;
    // Up to 64 entries stay even when unused. At 65 those with no uses left go, while entries
    // still counted remain, so handles in use stay valid. A handle must not be used after its last
    // delete_font.
    if (m_fonts.size() > 64) {
        std::erase_if(m_fonts, [](const auto& e) { return e.second->uses <= 0; });
    }
}

int CPageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
    // Uses the metrics of the same font that draw_text paints with; layout and painting would
    // drift apart otherwise.
    return reinterpret_cast<CFontEntry*>(font)->metrics.horizontalAdvance(QString::fromUtf8(text));
}

void CPageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text,
                               litehtml::uint_ptr font, litehtml::web_color color,
                               const litehtml::position& pos) {
    const CFontEntry* entry = reinterpret_cast<CFontEntry*>(font);
    QPainter* painter = PainterOf(hdc);
    painter->setFont(entry->font);
    painter->setPen(ColorOf(color));
    // The position is the top of the text, but Qt draws from the baseline. With a top of 100 and
    // an ascent of 15 the baseline is at 115.
    painter->drawText(QPoint(pos.x, pos.y + entry->metrics.ascent()), QString::fromUtf8(text));
}

int CPageContainer::pt_to_px(int pt) const {
    // Points are 1/72 inch and pixels 1/96 inch: 12 pt gives 16 and 10 pt gives 13 after rounding.
    // The 96 must agree with the resolution in get_media_features.
    return int(std::lround(pt * 96.0 / 72.0));
}

int CPageContainer::get_default_font_size() const {
    return 16;
}

const litehtml::tchar_t* CPageContainer::get_default_font_name() const {
    // Goes through FamiliesOf like a page's own face, so the Korean fallbacks follow if it is not
    // installed.
    return "NanumGothic";
}

void CPageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    QPainter* painter = PainterOf(hdc);
    const QRect box = RectOf(marker.pos);
    if (!marker.image.empty()) {
        // A picture that is refused or unreadable is no error: the drawn marker below takes its
        // place.
        const QImage picture = PictureOf(marker.image.c_str(), marker.baseurl);
        if (!picture.isNull()) {
            painter->drawImage(box, picture);
            return;
        }
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor color = ColorOf(marker.color);
    switch (marker.marker_type) {
    case litehtml::list_style_type_none:
        break;
    case litehtml::list_style_type_circle:
        painter->setPen(QPen(color, 1));
        painter->setBrush(Qt::NoBrush);
        // The one pixel pen is centred on the outline, so the half pixel inset keeps it in the
        // box: in a box 10 wide the outline runs from 0.5 to 9.5 and the ink from 0 to 10.
        painter->drawEllipse(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case litehtml::list_style_type_square:
        painter->fillRect(box, color);
        break;
    default: // a disc for every other kind: numbers are drawn as text by the renderer
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawEllipse(box);
        break;
    }
    painter->restore();
}

void CPageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                bool) {
    PictureOf(src, baseurl); // decoded now, while the page is read, so drawing only draws
}

void CPageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                    litehtml::size& sz) {
    const QImage picture = PictureOf(src, baseurl);
    // A null image measures 0 by 0, which is what the renderer is told for a picture that cannot
    // be shown.
    sz.width = picture.width();
    sz.height = picture.height();
}

void CPageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    QPainter* painter = PainterOf(hdc);
    painter->save();
    // Intersecting keeps the clips set earlier through set_clip; replacing them would let the
    // background spill out of a clipped parent.
    painter->setClipRect(RectOf(bg.clip_box), Qt::IntersectClip);
    if (HasRadius(bg.border_radius)) {
        painter->setRenderHint(QPainter::Antialiasing);
        // The curve comes from the border box, so that the background follows the outer edge of a
        // rounded border. It narrows the clip box further and then bounds both colour and picture.
        painter->setClipPath(RoundedPath(RectOf(bg.border_box), bg.border_radius),
                             Qt::IntersectClip);
    }
    if (bg.color.alpha > 0) {
        painter->fillRect(RectOf(bg.clip_box), ColorOf(bg.color));
    }
    const QImage picture =
        bg.image.empty() ? QImage() : PictureOf(bg.image.c_str(), bg.baseurl.c_str());
    // The colour is already down, so it shows through a transparent picture and stands alone when
    // there is none. An empty size would leave nothing to scale or tile.
    if (!picture.isNull() && bg.image_size.width > 0 && bg.image_size.height > 0) {
        const QSize size(bg.image_size.width, bg.image_size.height);
        const QImage scaled = m_pictures.Scaled(picture, size);
        const QRect clip = RectOf(bg.clip_box);
        // Starts as one tile at its position; the cases below stretch it to the clip box only in
        // the directions that repeat.
        QRect area(QPoint(bg.position_x, bg.position_y), size);
        switch (bg.repeat) {
        case litehtml::background_repeat_no_repeat:
            break;
        case litehtml::background_repeat_repeat_x:
            area.setLeft(clip.left());
            area.setRight(clip.right());
            break;
        case litehtml::background_repeat_repeat_y:
            area.setTop(clip.top());
            area.setBottom(clip.bottom());
            break;
        case litehtml::background_repeat_repeat:
            area = clip;
            break;
        }
        if (bg.repeat == litehtml::background_repeat_no_repeat) {
            painter->drawImage(area.topLeft(), scaled);
        } else {
            QBrush tiles(scaled);
            // A brush tiles from the painter's origin, so it is shifted to put a tile's corner at
            // the picture's position. With position 5 and tiles 20 wide, the seams fall at -15, 5,
            // 25 and so on, and the area cuts off the rest.
            tiles.setTransform(QTransform::fromTranslate(bg.position_x, bg.position_y));
            painter->fillRect(area, tiles);
        }
    }
    painter->restore();
}

void CPageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                  const litehtml::position& draw_pos, bool) {
    QPainter* painter = PainterOf(hdc);
    const QRect box = RectOf(draw_pos);
    const litehtml::border& top = borders.top;
    // Only four sides alike in width, style and colour can be drawn as one rounded ring. In any
    // other case the radii are ignored and the sides are drawn square.
    const bool uniform = Visible(top) && top.width == borders.left.width &&
                         top.width == borders.right.width && top.width == borders.bottom.width &&
                         top.style == borders.left.style && top.style == borders.right.style &&
                         top.style == borders.bottom.style &&
                         ColorOf(top.color) == ColorOf(borders.left.color) &&
                         ColorOf(top.color) == ColorOf(borders.right.color) &&
                         ColorOf(top.color) == ColorOf(borders.bottom.color);
    if (uniform && HasRadius(borders.radius)) {
        litehtml::border_radiuses inner = borders.radius;
        litehtml::margins widths;
        widths.left = widths.right = widths.top = widths.bottom = top.width;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (Broken(top)) {
            // The broken line along the middle of the rounded ring.
            widths.left = widths.right = widths.top = widths.bottom = top.width / 2;
            inner -= widths;
            // The pen is centred on its path, so the path lies half a width inside: a border of 4
            // is stroked 2 pixels in and covers 0 to 4.
            const qreal half = top.width / 2.0;
            painter->strokePath(RoundedPath(QRectF(box).adjusted(half, half, -half, -half), inner),
                                BrokenPen(top));
        } else {
            // One ring between the outer rounded box and the inner one.
            inner -= widths;
            // The inner radii are smaller by the width, which keeps the ring evenly thick: radius
            // 10 with width 3 leaves 7 inside. Cutting out the inner box leaves the background
            // there untouched.
            const QPainterPath ring =
                RoundedPath(box, borders.radius)
                    .subtracted(RoundedPath(
                        box.adjusted(top.width, top.width, -top.width, -top.width), inner));
            painter->fillPath(ring, ColorOf(top.color));
        }
        painter->restore();
        return;
    }
    // Square sides, each its own width, colour and style; those other than dashed and dotted
    // drawn solid.
    if (Visible(borders.top)) {
        // The horizontal sides come first and the vertical ones run the full height, so where
        // solid colours differ, a corner shows that of the left or right side.
        DrawSide(painter, QRect(box.x(), box.y(), box.width(), borders.top.width), borders.top,
                 true);
    }
    if (Visible(borders.bottom)) {
        // Measured from y + height, because QRect::bottom() is one less. A box at y 10 that is 50
        // high with a border of 2 has its bottom side start at 58.
        DrawSide(painter,
                 QRect(box.x(), box.y() + box.height() - borders.bottom.width, box.width(),
                       borders.bottom.width),
                 borders.bottom, true);
    }
    if (Visible(borders.left)) {
        DrawSide(painter, QRect(box.x(), box.y(), borders.left.width, box.height()), borders.left,
                 false);
    }
    if (Visible(borders.right)) {
        DrawSide(painter,
                 QRect(box.x() + box.width() - borders.right.width, box.y(), borders.right.width,
                       box.height()),
                 borders.right, false);
    }
}

void CPageContainer::set_caption(const litehtml::tchar_t* caption) {
    m_caption = QString::fromUtf8(caption);
}

void CPageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // A base in the Skins folder (the page written elsewhere names it) moves relative links
    // there; a base anywhere else is ignored, so a line cannot take the skin's pictures away.
    const QString base = QString::fromUtf8(base_url).trimmed();
    const QUrl url(base);
    QString folder;
    if (url.scheme() == QLatin1String(CSkinAccess::Scheme)) {
        folder = CSkinAccess::PathOf(url);
    } else if (url.scheme().isEmpty() && base.startsWith(QLatin1Char('/')) &&
               !base.startsWith(QLatin1String("//"))) {
        // Only a full path gets here. A relative base, or one with a foreign scheme, leaves the
        // folder empty.
        folder = url.path(QUrl::FullyDecoded);
    }
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) {
        // As in URLs, the part after the last slash counts as a file: "/s/a/page.html" gives /s/a,
        // and "/s/a" without a closing slash gives /s.
        folder = QFileInfo(folder).path(); // a file's address: its folder
    }
    // Until a base is accepted, the folder from StartPage stays in force for Resolve.
    if (m_access.AllowsFolder(folder)) {
        m_folder = QFileInfo(folder).canonicalFilePath();
    }
}

void CPageContainer::link(const std::shared_ptr<litehtml::document>&,
                          const litehtml::element::ptr&) {
    // Style sheets come through import_css; no other kind of link is followed.
}

void CPageContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {
    // The pane goes where the player sends it, never where a page points.
}

void CPageContainer::set_cursor(const litehtml::tchar_t*) {}

void CPageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // Decoded first, since case mapping works on characters and a Korean or accented letter takes
    // several bytes in UTF-8.
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    switch (tt) {
    case litehtml::text_transform_uppercase:
        shown = shown.toUpper();
        break;
    case litehtml::text_transform_lowercase:
        shown = shown.toLower();
        break;
    case litehtml::text_transform_capitalize:
        // Raises just the first character of the text handed over. Empty text has none to index.
        if (!shown.isEmpty()) {
            shown[0] = shown[0].toUpper();
        }
        break;
    case litehtml::text_transform_none:
        return;
    }
    text = shown.toStdString();
}

void CPageContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url,
                                litehtml::tstring& baseurl) {
    // baseurl works both ways: on entry it names the sheet or place the import stands in, on
    // return the imported file. When the import is refused or cannot be read, text and baseurl
    // stay as they came.
    const QString path = Resolve(QString::fromUtf8(url.data(), qsizetype(url.size())),
                                 QString::fromUtf8(baseurl.data(), qsizetype(baseurl.size())));
    if (path.isEmpty()) {
        return;
    }
    const std::optional<QByteArray> bytes = ReadRegularFile(QFile::encodeName(path), MaxStyleBytes);
    if (!bytes) {
        return;
    }
    // The suite's text files are CP949, style sheets too; their own links resolve beside them.
    text = lyrics::Cp949ToUtf8(std::string_view(bytes->constData(), size_t(bytes->size())));
    // Resolve later gets this path as its baseFile: after /s/css/a.css, a link to "b.png" leads to
    // /s/css/b.png.
    baseurl = path.toStdString();
}

void CPageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool,
                              bool) {
    // The painter's saved states and the renderer's clips nest alike: each ends with del_clip.
    if (m_painter) {
        // Without a painter, as outside drawing, the call does nothing. Each clip saves one state
        // and narrows the clip already in force; rounded corners are not applied, so the clip is a
        // plain rectangle.
        m_painter->save();
        m_painter->setClipRect(RectOf(pos), Qt::IntersectClip);
        ++m_clips;
    }
}

void CPageContainer::del_clip() {
    // The count stops a surplus del_clip from restoring a state that was saved by someone else.
    // The painter must stay the same between a set_clip and its del_clip.
    if (m_painter && m_clips > 0) {
        m_painter->restore();
        --m_clips;
    }
}

void CPageContainer::get_client_rect(litehtml::position& client) const {
    // The pane's size with its origin at zero. get_media_features reports the same size, so layout
    // and media rules agree.
    client = litehtml::position(0, 0, m_size.width(), m_size.height());
}

std::shared_ptr<litehtml::element>
CPageContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                               const std::shared_ptr<litehtml::document>&) {
    return nullptr; // the renderer's own elements for every tag
}

void CPageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = m_size.width();
    media.height = media.device_height = m_size.height();
    // Eight bits for each colour component, and zero below says that the screen is not monochrome.
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void CPageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    // Fixed, whatever the system's locale is.
    language = "ko";
    culture = "KR";
}
