#pragma once
// The lyrics pane's page. Lyric text goes into it unescaped on purpose (a line may show a
// picture), so the page is made harmless instead: no script, no plug-in, no pop-up, no focus
// taken, and no navigation but the ones the player asks for itself; a click on a link, a form,
// a refresh or a frame goes nowhere.

#include <QUrl>
#include <QWebEnginePage>

class CSafeWebPage : public QWebEnginePage {
public:
    CSafeWebPage(QWebEngineProfile* profile, QObject* parent);

    // The player's own navigation: the only address the page will go to next.
    void Open(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QUrl m_expected;
};
