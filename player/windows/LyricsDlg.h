#pragma once
// The player's lyrics window above the main window, docked to it. While a song with lyrics plays
// it shows the session's line being sung as a page in its browser pane: the line poured into the
// chosen skin template (read once, when the skin is chosen), written as the Skins folder's
// page.htm and drawn from memory. Its skin button shows
// or hides the skin list window. A line timed by units, in a skin with a sung style, sweeps: the
// part sung is drawn in that style, moved at the display's pace while the sweep moves, and only
// then.

#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/SkinAccess.h"
#include "player/session/HeardClock.h"
#include "player/session/UnitSweep.h"
#include "player/windows/CompanionWindow.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>

class CPlayerOperations;
class CPlayerSession;
class CWebBrowser2;

class CLyricsDlg : public CCompanionWindow {
public:
    // The Skins folder is the session's.
    CLyricsDlg(CPlayerOperations& player, const CPlayerSession& session, QWidget* owner);

    CIconButton* SkinButton() const { return m_skin; }
    CWebBrowser2* Browser() const { return m_browser; }

    // The page shown while nothing with lyrics plays; also when the window first shows, unless a
    // page was shown before.
    void ShowIdlePage();

    // The template for the lines from the next line change on, read now. One that is not a
    // regular file inside the Skins folder (wherever a link points), or is over the page bound,
    // renders nothing: the pane keeps its page.
    void SetSkinTemplate(const QString& path);
    // The same, and the current line again at once when lyrics are loaded.
    void ApplySkin(const QString& path);

    QString SkinTemplate() const { return m_templatePath; }
    QString IdlePagePath() const { return m_idlePage; }
    QString PagePath() const { return m_pagePath; }
    // Where the page goes when the Skins folder is an installation's or cannot be written.
    QString FallbackPagePath() const { return m_fallbackPage; }

    // About the display's rate: the soonest a sweep's frame follows the one before. A frame
    // whose drawing would not change is not made; the longest wait for the next frame.
    static constexpr int FrameMs = 16;
    static constexpr int MaxFrameWaitMs = 1000;
    // Whether the pane's sweep moves now, and the moment of the song the last frame was drawn
    // for.
    bool Sweeping() const { return m_moving; }
    std::int64_t SweptMs() const { return m_sweptMs; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RenderLine();
    // The sweep brought to the heard position; the frames go on while it moves.
    void Sweep();
    void StopFrames();

    const CPlayerSession& m_session;
    CIconButton* m_skin;
    CWebBrowser2* m_browser;
    QString m_skinsFolder;
    QString m_idlePage;
    QString m_pagePath;
    QString m_fallbackPage;
    QString m_templatePath;
    std::optional<CPageTemplate> m_template;
    bool m_sungStyle = false; // the template styles sung units
    CSkinAccess m_access;
    CUnitSweep m_sweep;
    QTimer m_frames;
    bool m_moving = false; // frames come while the sweep moves
    CHeardClock m_heard;
    std::int64_t m_sweptMs = 0;
    bool m_paged = false;  // a page was shown
    QElapsedTimer m_clock; // monotonic, for the heard clock
};
