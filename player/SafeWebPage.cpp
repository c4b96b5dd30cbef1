/*
 * Restricts a web page to static content and to addresses handed to Open. The constructor sets the
 * engine switches once; Open then records an address and loads it, and the engine puts that load
 * to acceptNavigationRequest, which compares it with the recorded one.
 */
#include "player/SafeWebPage.h"

#include <QWebEngineSettings>

CSafeWebPage::CSafeWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    QWebEngineSettings* s = settings();
    using A = QWebEngineSettings::WebAttribute;
    const struct {
        A attribute;
        bool on;
    } attributes[] = {
        {A::JavascriptEnabled, false},
        {A::JavascriptCanOpenWindows, false},
        {A::JavascriptCanAccessClipboard, false},
        {A::PluginsEnabled, false},
        {A::PdfViewerEnabled, false},
        {A::LocalContentCanAccessRemoteUrls, false},
        {A::LocalContentCanAccessFileUrls, false},
        {A::AllowRunningInsecureContent, false},
        {A::HyperlinkAuditingEnabled, false},
        {A::DnsPrefetchEnabled, false},
        {A::WebGLEnabled, false},
        {A::ScreenCaptureEnabled, false},
        {A::NavigateOnDropEnabled, false},
        {A::FocusOnNavigationEnabled, false},
        {A::ErrorPageEnabled, false},
        {A::AutoLoadIconsForPage, false},
        {A::PlaybackRequiresUserGesture, true},
        {A::AutoLoadImages, true},
    };
    for (const auto& a : attributes) {
        s->setAttribute(a.attribute, a.on);
    }
    // Used for a page that declares no charset of its own.
    s->setDefaultTextEncoding(QStringLiteral("EUC-KR"));
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void CSafeWebPage::Open(const QUrl& url) {
    // Set before load, because the navigation check compares against it.
    m_expected = url;
    load(url);
}

// All three tests must hold: a frame fails the first, and a clicked link fails the second even
// when it names the expected address.
bool CSafeWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Loading the same page again is a navigation of its own each time: the expectation is kept.
    return isMainFrame && type == NavigationTypeTyped && url == m_expected;
}
