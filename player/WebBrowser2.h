#pragma once
// The lyrics window's browser pane: a web view that loads local pages of the Skins folder again
// and again, through the two navigation operations the lyrics window uses. Each pane has a
// private, memory-only browser profile whose requests reach the Skins folder and nothing else.

#include "player/SkinAccess.h"

#include <QWebEngineView>

class CSafeWebPage;
class QWebEngineProfile;

class CWebBrowser2 : public QWebEngineView {
public:
    CWebBrowser2(const QString& skinsFolder, QWidget* parent);
    ~CWebBrowser2() override;

    // Before the application object exists: what the browser engine needs set that early.
    static void PrepareProcess();

    // Both load a local file by its full path; the optional arguments of the originals (flags,
    // target frame, post data, headers) have no use here.
    void Navigate(const QString& path);
    void Navigate2(const QString& path) { Navigate(path); }

    // A file outside the Skins folder that may be loaded too (the rendered page's fallback).
    void AllowFile(const QString& path) { m_access.AllowFile(path); }

private:
    CSkinAccess m_access;
    QWebEngineProfile* m_profile;
    CSafeWebPage* m_page;
};
