#pragma once
// The player's lyrics window above the main window, docked to it; its skin button shows or hides
// the skin list window.

#include "player/CompanionWindow.h"

#include <cstdint>

class CPlayerOperations;

class CLyricsDlg : public CCompanionWindow {
public:
    CLyricsDlg(CPlayerOperations& player, QWidget* owner);

    CIconButton* SkinButton() const { return m_skin; }

    // Reads the song's timed lyrics; true when it has them. Called for every file before the engine
    // opens it.
    bool LoadLyrics(const QString& path);
    // The play position in tenths of a second, for every report, shown or not.
    void OnPlayPosition(uint32_t position);
    // The page shown while nothing with lyrics plays.
    void ShowIdlePage();

private:
    CIconButton* m_skin;
};
