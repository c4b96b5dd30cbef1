#pragma once
// The player's equalizer window, docked under the main window: the session's PCM output level,
// balance and equalizer preset, shown, and changed by its buttons.

#include "player/windows/CompanionWindow.h"
#include "widgets/TemplateControls.h"

class CPlayerOperations;
class CPlayerSession;
class QLabel;

class CEqualizerDlg : public CCompanionWindow {
public:
    CEqualizerDlg(CPlayerOperations& player, CPlayerSession& session, QWidget* owner);

    // The preset's name as drawn, and the two read-outs.
    QString PresetName() const { return m_presetName; }
    QLabel* LevelText() const;
    QLabel* BalanceText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceButtons();
    void ShowSettings();

    CPlayerSession& m_session;
    CTemplateControls m_controls;
    QString m_presetName;
    bool m_textsFitted = false;
};
