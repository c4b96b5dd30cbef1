#pragma once
// The player's lyrics window above the main window, docked to it; its skin button shows or hides
// the skin list window.

#include "player/CompanionWindow.h"

class CPlayerOperations;

class CLyricsDlg : public CCompanionWindow {
public:
    CLyricsDlg(CPlayerOperations& player, QWidget* owner);

    CIconButton* SkinButton() const { return m_skin; }

private:
    CIconButton* m_skin;
};
