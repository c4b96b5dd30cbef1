#pragma once
// The player's equalizer window: output level, balance and the equalizer preset, docked to the main
// window.

#include "player/CompanionWindow.h"

class CPlayerOperations;

class CEqualizerDlg : public CCompanionWindow {
public:
    CEqualizerDlg(CPlayerOperations& player, QWidget* owner);

    // Writes the level, balance and preset for the next run.
    void SaveSettings();
};
