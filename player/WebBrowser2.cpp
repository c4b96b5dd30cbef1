#include "player/WebBrowser2.h"

#include "player/SafeWebPage.h"
#include "player/SkinRequestGuard.h"
#include "player/SkinSchemeHandler.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <unistd.h>

namespace {

// The browser engine's own sandbox refuses to start for root, and container runtimes often lack
// the namespaces it needs; the pane's pages are ours and are made harmless by the page itself.
void AllowRunWithoutSandbox() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

// The pane shows one still page a line: drawn in software it costs the player a fraction of what
// the GPU path costs it (without a GPU that path is software GL, frame after frame, several times
// the player's whole budget while a song plays). Someone who sets either value keeps theirs.
void DrawInSoftware() {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("gpu")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
}

} // namespace

void CWebBrowser2::PrepareProcess() {
    AllowRunWithoutSandbox();
    DrawInSoftware();
    CSkinAccess::RegisterScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

CWebBrowser2::CWebBrowser2(const QString& skinsFolder, QWidget* parent)
    : QWebEngineView(parent), m_access(skinsFolder) {
    // Programs and tests that did not prepare the process still get a working pane.
    AllowRunWithoutSandbox();
    CSkinAccess::RegisterScheme();
    m_profile = new QWebEngineProfile(this); // no name: nothing is kept on disk
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->setUrlRequestInterceptor(new CSkinRequestGuard(m_access, m_profile));
    m_profile->installUrlSchemeHandler(CSkinAccess::Scheme,
                                       new CSkinSchemeHandler(m_access, m_profile));
    m_page = new CSafeWebPage(m_profile, nullptr);
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

CWebBrowser2::~CWebBrowser2() {
    // A profile may only go after its pages.
    delete m_page;
}

void CWebBrowser2::Navigate(const QString& path) {
    m_page->Open(CSkinAccess::UrlOf(path));
}
