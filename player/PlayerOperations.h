#pragma once
// What the companion windows may ask of the main window, and nothing more: they know this and
// not the main window's class.

class CPlayerOperations {
public:
    virtual void HidePlaylist() = 0;
    virtual void HideEqualizer() = 0;
    virtual void HideLyrics() = 0;
    virtual void HideSkinList() = 0;
    virtual void ToggleSkinList() = 0;
    // As the Play button: resumes a pause, or opens and plays the selected entry.
    virtual void PlaySelected() = 0;

protected:
    ~CPlayerOperations() = default;
};
