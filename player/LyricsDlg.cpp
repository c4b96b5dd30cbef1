#include "player/LyricsDlg.h"

#include "player/PlayerOperations.h"
#include "widgets/IconButton.h"

CLyricsDlg::CLyricsDlg(CPlayerOperations& player, QWidget* owner)
    : CCompanionWindow({207, QSize(341, 252), 1113, QPoint(327, 3)}, owner,
                       [&player] { player.HideLyrics(); }) {
    m_skin = AddButton(1071, QRect(6, 20, 55, 18), 240, 237);
    connect(m_skin, &CIconButton::clicked, this, [&player] { player.ToggleSkinList(); });
}

// The window holds no lyrics yet: every song plays with the idle page.
bool CLyricsDlg::LoadLyrics(const QString&) {
    return false;
}

void CLyricsDlg::OnPlayPosition(uint32_t) {}

void CLyricsDlg::ShowIdlePage() {}
