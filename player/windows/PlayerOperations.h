#pragma once
// What the companion windows may ask of the main window, and nothing more: they know this and
// not the main window's class, nor each other's.

#include <QString>

class CPlayerOperations {
public:
    virtual void HidePlaylist() = 0;
    virtual void HideEqualizer() = 0;
    virtual void HideLyrics() = 0;
    virtual void HideSkinList() = 0;
    virtual void ToggleSkinList() = 0;
    // The lyrics page template chosen in the skin list, in force from now on.
    virtual void ApplySkin(const QString& path) = 0;

protected:
    ~CPlayerOperations() = default;
};
