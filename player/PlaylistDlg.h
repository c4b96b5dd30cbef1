#pragma once
// The player's playlist window: the tracks to play (filled by the playlist's own work), docked to
// the main window.

#include "player/CompanionWindow.h"

class CPlayerOperations;

class CPlaylistDlg : public CCompanionWindow {
public:
    CPlaylistDlg(CPlayerOperations& player, QWidget* owner);
};
