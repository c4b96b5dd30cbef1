#pragma once
// The main window's side as the companion windows see it, doing nothing: tests and benchmarks
// that drive a companion window alone derive from it and count only what they check.

#include "player/windows/PlayerOperations.h"

struct CNoOperations : CPlayerOperations {
    void HidePlaylist() override {}
    void HideEqualizer() override {}
    void HideLyrics() override {}
    void HideSkinList() override {}
    void ToggleSkinList() override {}
    void ApplySkin(const QString&) override {}
};
