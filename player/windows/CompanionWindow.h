#pragma once
// A window docked to the player's main window and owned by it: created hidden, shown and hidden
// by the main window, with a close button in its title strip that asks the main window to hide
// it. Its contents are its own class's. To the window manager it is a dialog of the main window
// (transient for it, so it minimises, raises and restores with it; a frameless tool window
// was hidden by some managers whenever it was clicked while another program was active) with a
// title of its own and no task-bar or pager entry: the program has one entry, the main window's.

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
        const char* title; // the window manager's name for it (window lists, alt-tab)
    };

    CCompanionWindow(const Look& look, QWidget* owner, std::function<void()> hide);

    CIconButton* CloseButton() const { return m_close; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CIconButton* m_close;
};
