#pragma once
// The player's skin list window: the lyrics page templates of the Skins folder, docked to the main
// window.

#include "player/CompanionWindow.h"

class CPlayerOperations;

class CSkinDlg : public CCompanionWindow {
public:
    CSkinDlg(CPlayerOperations& player, QWidget* owner);
};
