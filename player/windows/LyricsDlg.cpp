#include "player/windows/LyricsDlg.h"

#include "player/lyricspane/PageFile.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/SkinAccess.h"
#include "player/lyricspane/UnitSpans.h"
#include "player/lyricspane/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/windows/PlayerOperations.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

CLyricsDlg::CLyricsDlg(CPlayerOperations& player, const CPlayerSession& session, QWidget* owner)
    : CCompanionWindow({207, QSize(341, 252), 1113, QPoint(327, 3), "VOXLIRO 가사"}, owner,
                       [&player] { player.HideLyrics(); }),
      m_session(session), m_skinsFolder(session.Files().SkinsFolder()), m_access(m_skinsFolder) {
    m_skin =
        AddButton(1071, QRect(6, 20, 55, 18), 240, 237, QStringLiteral("스킨 목록 보이기/숨기기"));
    connect(m_skin, &CIconButton::clicked, this, [&player] { player.ToggleSkinList(); });

    m_idlePage = m_skinsFolder + QStringLiteral("/main.htm");
    m_pagePath = m_skinsFolder + QStringLiteral("/page.htm");
    m_fallbackPage = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/voxliro/page.htm");
    m_browser = new CWebBrowser2(m_skinsFolder, this);
    m_browser->setObjectName(QStringLiteral("1109"));
    m_browser->setGeometry(4, 45, 333, 202);
    // For screen readers the pane is the line being sung, as plain text; a change of it is told
    // to them as it happens.
    m_browser->setAccessibleName(QStringLiteral("가사"));
    connect(&session, &CPlayerSession::LineChanged, this, [this] {
        RenderLine();
        m_browser->setAccessibleDescription(m_session.CurrentLinePlainText());
    });
    // A frame asks the engine where the song is heard; the next one comes when the drawing
    // changes, at most at about the display's rate.
    m_frames.setSingleShot(true);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &CLyricsDlg::Sweep);
    // After a pause, or a seek within the line, the sweep moves again at once.
    connect(&session, &CPlayerSession::PositionChanged, this, [this] {
        if (m_browser->Sweeps()) {
            Sweep();
        }
    });
    connect(&session, &CPlayerSession::LyricsIdle, this, [this] {
        ShowIdlePage();
        m_browser->setAccessibleDescription(QString());
    });
}

void CLyricsDlg::showEvent(QShowEvent* event) {
    // The idle page is read when the window first shows, not while the player starts: the main
    // window comes up without waiting for it. A page shown before then stays.
    if (!m_paged) {
        ShowIdlePage();
    }
    CCompanionWindow::showEvent(event);
}

void CLyricsDlg::SetSkinTemplate(const QString& path) {
    m_templatePath = path;
    const QString real = m_access.AllowedFile(path);
    m_template =
        real.isEmpty() ? std::nullopt : CPageTemplate::Read(QFile::encodeName(real).toStdString());
    m_sungStyle = m_template && DefinesSungStyle(m_template->Fill("").value_or(std::string()));
}

void CLyricsDlg::StopFrames() {
    m_frames.stop();
    m_moving = false;
}

void CLyricsDlg::RenderLine() {
    StopFrames();
    if (!m_template) {
        return; // no template: the pane keeps its page
    }
    const lyrics::CSyncLine* line = m_session.CurrentSyncLine();
    // A line timed by units sweeps in a skin that has a sung style; any other shows as it is.
    const bool sweeps = line && line->HasUnitTiming() && m_sungStyle;
    const std::optional<std::string> page =
        m_template->Fill(sweeps ? LineWithUnitSpans(*line, false) : m_session.CurrentLineText());
    if (!page) {
        return; // a page over the bound: the pane keeps its page
    }
    m_paged = true;
    if (m_session.Files().OwnSkinsFolder() &&
        WritePageReplacing(QFile::encodeName(m_pagePath), *page)) {
        m_browser->ShowPage(m_pagePath, *page);
    } else {
        // An installation's Skins folder, or one the user may not write: the page goes to the
        // cache folder, its links still resolved in the Skins folder. Where it cannot go either,
        // the line shows all the same.
        const std::string based = "<base href=\"" +
                                  CSkinAccess::UrlOf(m_skinsFolder).toEncoded().toStdString() +
                                  "/\">\r\n" + *page;
        QDir().mkpath(QFileInfo(m_fallbackPage).path());
        if (WritePageReplacing(QFile::encodeName(m_fallbackPage), based)) {
            m_browser->ShowPage(m_fallbackPage, based);
        } else {
            m_browser->ShowPage(m_pagePath, *page);
        }
    }
    if (sweeps) {
        const std::optional<std::string> sung = m_template->Fill(LineWithUnitSpans(*line, true));
        m_browser->SetSungPage(sung ? &*sung : nullptr);
        m_sweep = CUnitSweep(*line, m_session.NextLineStartMs());
        Sweep();
    }
}

void CLyricsDlg::Sweep() {
    if (!m_browser->Sweeps()) {
        StopFrames();
        return;
    }
    if (!m_clock.isValid()) {
        m_clock.start();
    }
    // A sweep that starts (a new line, after a pause or a seek) takes the engine's clock afresh.
    if (!m_moving) {
        m_heard = CHeardClock();
    }
    // A frame stays on the screen for about a display frame: it is drawn for the middle of it.
    const std::int64_t heard =
        m_heard.Estimate(m_session.LyricsMs(), m_clock.elapsed()) + FrameMs / 2;
    m_sweptMs = heard;
    const double sung = m_sweep.SungUnits(heard);
    m_browser->SetSungUnits(sung);
    // Frames only while the sweep moves (the song plays and the line is not sung to its end),
    // each when the drawing changes next, a display frame after this one at the soonest.
    m_moving = m_session.EnginePlays() && heard < m_sweep.EndMs();
    if (m_moving) {
        const double next = m_browser->NextChange(sung);
        const std::int64_t change = next < 0 ? m_sweep.EndMs() : m_sweep.MomentOf(next);
        m_frames.start(int(std::clamp<std::int64_t>(change - heard, FrameMs, MaxFrameWaitMs)));
    } else {
        StopFrames();
    }
}

void CLyricsDlg::ShowIdlePage() {
    m_paged = true;
    StopFrames();
    m_browser->setGeometry(4, 45, 333, 202);
    m_browser->Navigate2(m_idlePage);
}

void CLyricsDlg::ApplySkin(const QString& path) {
    SetSkinTemplate(path);
    if (m_session.LyricsLoaded()) {
        RenderLine();
    }
}
