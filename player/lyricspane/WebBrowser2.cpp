#include "player/lyricspane/WebBrowser2.h"

#include "lyrics/CodePage.h"
#include "platform/CheckedFile.h"
#include "player/lyricspane/MasterStyle.h"
#include "player/lyricspane/TagLimit.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEvent>
#include <QPainter>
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
std::string PageTextOf(const QByteArray& bytes) {
    std::string text = LimitOpeningTags(
        lyrics::Cp949ToUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))));
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at)) {
        text.replace(at, 1, "\xEF\xBF\xBD");
    }
    return text;
}

} // namespace

CWebBrowser2::CWebBrowser2(const QString& skinsFolder, QWidget* parent)
    : QWidget(parent), m_access(skinsFolder), m_container(m_access) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

CWebBrowser2::~CWebBrowser2() {
    // The page refers to the container's fonts: it goes first.
    m_document.reset();
}

void CWebBrowser2::Navigate(const QString& path) {
    m_document.reset();
    m_shown.clear();
    m_container.StartPage(QFileInfo(path).absolutePath());
    const QString real = QFileInfo(path).canonicalFilePath();
    std::optional<QByteArray> bytes;
    if (!real.isEmpty() && m_access.Allows(CSkinAccess::UrlOf(path))) {
        bytes = ReadRegularFile(QFile::encodeName(real), MaxPageBytes);
    }
    if (bytes) {
        m_shown = QFileInfo(path).absoluteFilePath();
        const std::string text = PageTextOf(*bytes);
        m_container.SetClientSize(size());
        m_document =
            litehtml::document::createFromUTF8(text.c_str(), &m_container, &RendererContext());
    }
    Draw();
}

QString CWebBrowser2::PageText() const {
    if (!m_document || !m_document->root()) {
        return QString();
    }
    // What shows: the text of every element that is displayed (the title and style sheets are
    // not), its white space collapsed.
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
    collect(m_document->root());
    return QString::fromStdString(text).simplified();
}

void CWebBrowser2::Draw() {
    if (size().isEmpty()) {
        m_picture = QImage(); // nothing to draw on until the pane has a size
        return;
    }
    const QSize pixels = size() * devicePixelRatioF();
    if (m_picture.size() != pixels) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(devicePixelRatioF());
    }
    m_picture.fill(Qt::white);
    if (m_document) {
        m_container.SetClientSize(size());
        m_document->render(width());
        QPainter painter(&m_picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_container.SetPainter(&painter);
        const litehtml::position clip(0, 0, width(), height());
        m_document->draw(reinterpret_cast<litehtml::uint_ptr>(&painter), 0, 0, &clip);
        m_container.SetPainter(nullptr);
    }
    update();
}

void CWebBrowser2::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), m_picture,
                      QRectF(QPointF(event->rect().topLeft()) * m_picture.devicePixelRatio(),
                             QSizeF(event->rect().size()) * m_picture.devicePixelRatio()));
}

void CWebBrowser2::resizeEvent(QResizeEvent*) {
    Draw();
}
