/*
 * Gives the base window its layout values and a callback that hides the skin list through
 * `player`.
 */
#include "player/SkinDlg.h"

#include "player/PlayerOperations.h"

CSkinDlg::CSkinDlg(CPlayerOperations& player, QWidget* owner)
    : CCompanionWindow({234, QSize(171, 252), 1116, QPoint(158, 3)}, owner,
                       [&player] { player.HideSkinList(); }) {}
