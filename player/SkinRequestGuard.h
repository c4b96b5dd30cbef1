#pragma once
// The lyrics pane's gate for every request its pages make (the page itself, pictures, frames,
// style sheets, anything): what the skin access does not allow is refused before it is asked for.

#include "player/SkinAccess.h"

#include <QWebEngineUrlRequestInterceptor>

class CSkinRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    CSkinRequestGuard(const CSkinAccess& access, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    const CSkinAccess& m_access;
};
