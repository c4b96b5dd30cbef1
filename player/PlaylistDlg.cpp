/*
 * Hands the base window its layout values and a hide callback holding `player` by reference, so
 * the player must outlive it.
 */
#include "player/PlaylistDlg.h"

#include "player/PlayerOperations.h"

CPlaylistDlg::CPlaylistDlg(CPlayerOperations& player, QWidget* owner)
    : CCompanionWindow({179, QSize(341, 383), 1071, QPoint(327, 3)}, owner,
                       [&player] { player.HidePlaylist(); }) {}
