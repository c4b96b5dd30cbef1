#include "player/lyricspane/WebBrowser2.h"

#include "lyrics/CodePage.h"
#include "platform/CheckedFile.h"
#include "player/lyricspane/LayoutBound.h"
#include "player/lyricspane/MasterStyle.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/TagLimit.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// One renderer context for every pane of the process: the master style sheet is parsed once.
litehtml::context& RendererContext() {
    static litehtml::context* context = [] {
        auto* made = new litehtml::context;
        made->load_master_stylesheet(MasterStyleSheet());
        return made;
    }();
    return *context;
}

// The page's CP949 bytes as the renderer's UTF-8, nested no deeper than it can take. The renderer
// reads up to a NUL: a NUL in the page shows as the replacement character, so the rest still shows.
std::string PageTextOf(std::string_view bytes) {
    std::string text = LimitOpeningTags(lyrics::Cp949ToUtf8(bytes));
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
        text.replace(at, 1, "\xEF\xBF\xBD");
    }
    return text;
}

// What shows of a page: the text of every element that is displayed (the title and style sheets
// are not), blocks and breaks apart by a space.
std::string TextOf(const std::shared_ptr<litehtml::document>& document) {
    if (!document || !document->root()) {
        return std::string();
    }
    litehtml::tstring text;
    const std::function<void(const litehtml::element::ptr&)> collect =
        [&](const litehtml::element::ptr& element) {
            if (element->get_display() == litehtml::display_none) {
                return;
            }
            const std::size_t count = element->get_children_count();
            if (element->is_break()) {
                text += ' ';
            } else if (count == 0) {
                element->get_text(text);
            } else if (element->get_display() != litehtml::display_inline) {
                text += ' ';
            }
            for (std::size_t i = 0; i < count; ++i) {
                collect(element->get_child(int(i)));
            }
        };
    collect(document->root());
    return text;
}

std::string EscapedHtml(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

CWebBrowser2::CWebBrowser2(const QString& skinsFolder, QWidget* parent)
    : QWidget(parent), m_access(skinsFolder), m_container(m_access) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

CWebBrowser2::~CWebBrowser2() {
    // The pages refer to the container's fonts: they go first.
    m_document.reset();
    m_sungDocument.reset();
}

void CWebBrowser2::Navigate(const QString& path) {
    const QString real = m_access.AllowedFile(path);
    std::optional<QByteArray> bytes;
    if (!real.isEmpty()) {
        bytes = ReadRegularFile(QFile::encodeName(real), qint64(MaxPageBytes));
    }
    if (!bytes) {
        Load(QString(), std::string_view());
        return;
    }
    Load(path, std::string_view(bytes->constData(), size_t(bytes->size())));
}

void CWebBrowser2::ShowPage(const QString& path, std::string_view page) {
    Load(path, page);
}

void CWebBrowser2::Load(const QString& path, std::string_view page) {
    m_document.reset();
    m_sungDocument.reset();
    m_sungPicture = QImage();
    m_unitBoxes.clear();
    m_sungRegion = QRegion();
    m_sung = m_drawnSung = 0;
    m_asText = false;
    m_shown.clear();
    if (path.isEmpty()) {
        Draw(); // nothing the pane may read: an empty page
        return;
    }
    m_container.StartPage(QFileInfo(path).absolutePath());
    m_container.SetClientSize(size());
    m_shown = QFileInfo(path).absoluteFilePath();
    const std::string text = PageTextOf(page);
    m_document = litehtml::document::createFromUTF8(text.c_str(), &m_container, &RendererContext());
    // A page the renderer could not lay out in a few milliseconds (boxes it lays out again
    // and again, nested deep) shows its text instead: the window thread is never held up.
    m_asText = m_document && !WithinLayoutBound(m_document->root());
    if (m_asText) {
        const std::string plain =
            "<html><body><p>" + EscapedHtml(TextOf(m_document)) + "</p></body></html>";
        m_document =
            litehtml::document::createFromUTF8(plain.c_str(), &m_container, &RendererContext());
    }
    Draw();
}

QString CWebBrowser2::PageText() const {
    return QString::fromStdString(TextOf(m_document)).simplified();
}

void CWebBrowser2::SetSungPage(const std::string* sungPage) {
    m_sungDocument.reset();
    m_sungPicture = QImage();
    m_unitBoxes.clear();
    m_sungRegion = QRegion();
    m_sung = m_drawnSung = 0;
    // A page drawn as its text has no units to sweep.
    if (sungPage && m_document && !m_asText) {
        const std::string text = PageTextOf(*sungPage);
        m_sungDocument =
            litehtml::document::createFromUTF8(text.c_str(), &m_container, &RendererContext());
    }
    // The shown page is drawn already: only the sung copy is laid out.
    if (!size().isEmpty()) {
        DrawSung();
    }
}

void CWebBrowser2::SetSungUnits(double units) {
    if (units == m_sung) {
        return;
    }
    m_sung = units;
    QRegion sung = SungRegion(units);
    if (sung == m_sungRegion) {
        // To the pixel what the screen shows already: nothing to draw.
        m_drawnSung = m_unitBoxes.empty() ? 0 : units;
        return;
    }
    // Only what changed is drawn again: the places between the old and the new sung width.
    update(sung.xored(m_sungRegion).boundingRect());
    m_sungRegion = std::move(sung);
}

// The boxes of each unit's text, as the shown page laid it out: the text pieces under each
// element marked as unit i, a little taller than their line so that no glyph is cut.
void CWebBrowser2::FindUnits() {
    m_unitBoxes.clear();
    if (!m_document || !m_document->root()) {
        return;
    }
    constexpr int kGlyphRoom = 4;
    const std::function<void(const litehtml::element::ptr&, int)> collect =
        [&](const litehtml::element::ptr& element, int unit) {
            if (const litehtml::tchar_t* mark = element->get_attr("data-unit")) {
                const int number = std::atoi(mark);
                if (number >= 0 && number < 4096) {
                    unit = number;
                }
            }
            const std::size_t count = element->get_children_count();
            if (count == 0 && unit >= 0 && !element->is_white_space()) {
                const litehtml::position place = element->get_placement();
                if (m_unitBoxes.size() <= std::size_t(unit)) {
                    m_unitBoxes.resize(std::size_t(unit) + 1);
                }
                m_unitBoxes[std::size_t(unit)].push_back(QRect(
                    place.x, place.y - kGlyphRoom, place.width, place.height + 2 * kGlyphRoom));
            }
            for (std::size_t i = 0; i < count; ++i) {
                collect(element->get_child(int(i)), unit);
            }
        };
    collect(m_document->root(), -1);
}

double CWebBrowser2::NextChange(double units) const {
    // As SungRegion draws them: unit i shows lround(share * width) of its width.
    for (std::size_t i = units > 0 ? std::size_t(units) : 0; i < m_unitBoxes.size(); ++i) {
        int width = 0;
        for (const QRect& box : m_unitBoxes[i]) {
            width += box.width();
        }
        const double share = std::clamp(units - double(i), 0.0, 1.0);
        const long drawn = std::lround(share * width);
        if (drawn < width) {
            // Just past the half pixel where the rounding turns (past the rounding error too).
            return double(i) + (double(drawn) + 0.5) / double(width) + 1e-9;
        }
    }
    return -1;
}

QRegion CWebBrowser2::SungRegion(double units) const {
    QRegion region;
    for (std::size_t i = 0; i < m_unitBoxes.size() && double(i) < units; ++i) {
        const std::vector<QRect>& boxes = m_unitBoxes[i];
        const double share = std::min(1.0, units - double(i));
        int width = 0;
        for (const QRect& box : boxes) {
            width += box.width();
        }
        int left = int(std::lround(share * width));
        for (const QRect& box : boxes) {
            if (left <= 0) {
                break;
            }
            region += QRect(box.x(), box.y(), std::min(left, box.width()), box.height());
            left -= box.width();
        }
    }
    return region;
}

void CWebBrowser2::DrawDocument(litehtml::document* document, QImage& picture) {
    const QSize pixels = size() * devicePixelRatioF();
    if (picture.size() != pixels) {
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(devicePixelRatioF());
    }
    picture.fill(Qt::white);
    if (!document) {
        return;
    }
    m_container.SetClientSize(size());
    document->render(width());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_container.SetPainter(&painter);
    const litehtml::position clip(0, 0, width(), height());
    document->draw(reinterpret_cast<litehtml::uint_ptr>(&painter), 0, 0, &clip);
    m_container.SetPainter(nullptr);
}

void CWebBrowser2::Draw() {
    if (size().isEmpty()) {
        m_picture = QImage(); // nothing to draw on until the pane has a size
        m_sungPicture = QImage();
        return;
    }
    DrawDocument(m_document.get(), m_picture);
    DrawSung();
    update();
}

void CWebBrowser2::DrawSung() {
    m_unitBoxes.clear();
    if (m_sungDocument) {
        DrawDocument(m_sungDocument.get(), m_sungPicture);
        FindUnits();
    }
    m_sungRegion = SungRegion(m_sung);
}

void CWebBrowser2::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const auto drawPart = [&](const QImage& picture) {
        painter.drawImage(event->rect().topLeft(), picture,
                          QRectF(QPointF(event->rect().topLeft()) * picture.devicePixelRatio(),
                                 QSizeF(event->rect().size()) * picture.devicePixelRatio()));
    };
    drawPart(m_picture);
    if (!m_unitBoxes.empty() && m_sung > 0) {
        painter.setClipRegion(m_sungRegion);
        drawPart(m_sungPicture);
    }
    m_drawnSung = m_unitBoxes.empty() ? 0 : m_sung;
}

void CWebBrowser2::resizeEvent(QResizeEvent*) {
    Draw();
}
