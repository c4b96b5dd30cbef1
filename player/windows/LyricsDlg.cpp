#include "player/windows/LyricsDlg.h"

#include "player/lyricspane/PageFile.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/SkinAccess.h"
#include "player/lyricspane/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/windows/PlayerOperations.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

CLyricsDlg::CLyricsDlg(CPlayerOperations& player, const CPlayerSession& session, QWidget* owner)
    : CCompanionWindow({207, QSize(341, 252), 1113, QPoint(327, 3)}, owner,
                       [&player] { player.HideLyrics(); }),
      m_session(session) {
    m_skin =
        AddButton(1071, QRect(6, 20, 55, 18), 240, 237, QStringLiteral("스킨 목록 보이기/숨기기"));
    connect(m_skin, &CIconButton::clicked, this, [&player] { player.ToggleSkinList(); });

    m_skinsFolder = QDir::currentPath() + QStringLiteral("/Skins");
    m_idlePage = m_skinsFolder + QStringLiteral("/main.htm");
    m_pagePath = m_skinsFolder + QStringLiteral("/page.htm");
    m_fallbackPage = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/voxliro/page.htm");
    m_browser = new CWebBrowser2(m_skinsFolder, this);
    m_browser->setObjectName(QStringLiteral("1109"));
    // For screen readers the pane is the line being sung, as plain text; a change of it is told
    // to them as it happens.
    m_browser->setAccessibleName(QStringLiteral("가사"));
    connect(&session, &CPlayerSession::LineChanged, this, [this] {
        RenderLine(m_session.CurrentLineText());
        m_browser->setAccessibleDescription(m_session.CurrentLinePlainText());
    });
    connect(&session, &CPlayerSession::LyricsIdle, this, [this] {
        ShowIdlePage();
        m_browser->setAccessibleDescription(QString());
    });
    ShowIdlePage();
}

void CLyricsDlg::RenderLine(const std::string& text) {
    const std::optional<std::string> page =
        FillTemplate(QFile::encodeName(m_templatePath).toStdString(), text);
    if (!page) {
        return; // no template: the pane keeps its page
    }
    QString shown = m_pagePath;
    if (!WritePageReplacing(QFile::encodeName(m_pagePath), *page)) {
        // A Skins folder the user may not write: the page goes to the cache folder, its links
        // still resolved in the Skins folder.
        const std::string base = "<base href=\"" +
                                 CSkinAccess::UrlOf(m_skinsFolder).toEncoded().toStdString() +
                                 "/\">\r\n";
        QDir().mkpath(QFileInfo(m_fallbackPage).path());
        if (WritePageReplacing(QFile::encodeName(m_fallbackPage), base + *page)) {
            m_browser->AllowFile(m_fallbackPage);
            shown = m_fallbackPage;
        }
    }
    m_browser->Navigate(shown);
}

void CLyricsDlg::ShowIdlePage() {
    m_browser->setGeometry(4, 45, 333, 202);
    m_browser->Navigate2(m_idlePage);
}

void CLyricsDlg::ApplySkin(const QString& path) {
    m_templatePath = path;
    if (m_session.LyricsLoaded()) {
        RenderLine(m_session.CurrentLineText());
    }
}
