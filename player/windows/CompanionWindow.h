#pragma once
// A window docked to the player's main window and owned by it: created hidden, shown and hidden
// by the main window, with a close button in its title strip that asks the main window to hide
// it. Its contents are its own class's.

#include "player/windows/SkinnedWindow.h"

#include <QPoint>
#include <functional>

class CIconButton;

class CCompanionWindow : public CSkinnedWindow {
public:
    struct Look {
        int backgroundBitmap;
        QSize size;
        int closeId;
        QPoint closePlace;
    };

    CCompanionWindow(const Look& look, QWidget* owner, std::function<void()> hide);

    CIconButton* CloseButton() const { return m_close; }

private:
    CIconButton* m_close;
};
