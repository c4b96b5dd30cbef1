#include "player/EqualizerDlg.h"

#include "player/PlayerOperations.h"

CEqualizerDlg::CEqualizerDlg(CPlayerOperations& player, QWidget* owner)
    : CCompanionWindow({251, QSize(341, 161), 1082, QPoint(327, 3)}, owner,
                       [&player] { player.HideEqualizer(); }) {}

// The window has no settings of its own yet.
void CEqualizerDlg::SaveSettings() {}
