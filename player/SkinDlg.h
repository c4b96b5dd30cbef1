#pragma once
// The player's skin list window: the lyrics page templates of the Skins folder, docked to the
// main window. A template is applied with the apply button or a double-click; every start of the
// player begins with "basic.htm", and the choice is kept nowhere.

#include "player/CompanionWindow.h"

#include <QStringList>

class CLyricsDlg;
class CPlayerOperations;
class QListWidget;

class CSkinDlg : public CCompanionWindow {
public:
    // The Skins folder is the one in the working folder at this moment; "basic.htm" there is put
    // in force in the lyrics window, without rendering anything.
    CSkinDlg(CPlayerOperations& player, CLyricsDlg& lyrics, QWidget* owner);

    // Rescans the Skins folder: every "*.htm" but the idle and the rendered page, in the order
    // the file system gives; no row is selected afterwards.
    void RefreshSkinList();
    // The selected template to the lyrics window; nothing without a selection.
    void ApplySelectedSkin();

    QListWidget* TitleList() const { return m_titles; }
    const QStringList& Paths() const { return m_paths; }
    CIconButton* ApplyButton() const { return m_apply; }

private:
    CLyricsDlg& m_lyrics;
    QString m_skinsRoot;
    QListWidget* m_titles;
    QStringList m_paths; // row i: the full path of the template titled in row i
    CIconButton* m_apply;
};
