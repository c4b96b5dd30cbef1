#pragma once
// Serves the lyrics pane's files from the disk. Pages are the suite's CP949 text, so they are
// handed over as "EUC-KR", the name browsers read as the whole CP949 set; a charset the page
// declares itself does not override what the transport says.

#include "player/SkinAccess.h"

#include <QWebEngineUrlSchemeHandler>

class CSkinSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    CSkinSchemeHandler(const CSkinAccess& access, QObject* parent);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    const CSkinAccess& m_access;
};
