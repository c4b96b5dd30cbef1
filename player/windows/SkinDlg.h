#pragma once
// The player's skin list window: the lyrics page templates of the Skins folder, docked to the
// main window, each under its own title (its <title>, else its file name), the one in force
// marked. A template is applied with the apply button or a double-click (the main window hands
// it to the lyrics window); every start of the player begins with "basic.htm", and the choice is
// kept nowhere.

#include "player/windows/CompanionWindow.h"

#include <QStringList>

class CPlayerOperations;
class QListWidget;

class CSkinDlg : public CCompanionWindow {
public:
    // "basic.htm" of the Skins folder is applied at once.
    CSkinDlg(CPlayerOperations& player, const QString& skinsFolder, QWidget* owner);

    // Rescans the Skins folder: every "*.htm" but the idle and the rendered page, in the order
    // the file system gives; no row is selected afterwards.
    void RefreshSkinList();
    // The selected template applied; nothing without a selection.
    void ApplySelectedSkin();

    QListWidget* TitleList() const { return m_titles; }
    const QStringList& Paths() const { return m_paths; }
    // The row of the template in force, -1 when it is not listed.
    int RowInForce() const { return m_paths.indexOf(m_inForce); }
    CIconButton* ApplyButton() const { return m_apply; }

private:
    void Apply(const QString& path);
    void MarkInForce();

    CPlayerOperations& m_player;
    QString m_skinsFolder;
    QListWidget* m_titles;
    QStringList m_paths; // row i: the full path of the template titled in row i
    QString m_inForce;
    CIconButton* m_apply;
};
