#pragma once
// The player's equalizer window, docked under the main window: the PCM output level, the balance
// and one of the thirteen equalizer presets, each sent to the engine the moment it changes and
// kept in eq.dat between runs.

#include "player/CompanionWindow.h"
#include "player/EqualizerSettings.h"
#include "widgets/TemplateControls.h"

#include <array>
#include <cstdint>

class CEngineCommands;
class CPlayerOperations;
class QLabel;

class CEqualizerDlg : public CCompanionWindow {
public:
    // Asks the engine for its volume and equalizer, reads eq.dat in `folder` and sends what it
    // read. Without an engine nothing is sent and everything else works the same.
    CEqualizerDlg(CPlayerOperations& player, CEngineCommands* engine, const QString& folder,
                  QWidget* owner);

    // Writes the level, balance and preset to eq.dat for the next run: beside the old file and
    // renamed over it, so a failure leaves the old one. False when it could not be written.
    bool SaveSettings();

    const CEqualizerSettings& Settings() const { return m_settings; }
    QString PresetName() const { return m_presetName; }
    QLabel* LevelText() const;
    QLabel* BalanceText() const;

    // The buttons' actions.
    void LevelUp() { SetLevel(m_settings.level < 100 ? m_settings.level + 1 : 100); }
    void LevelDown() { SetLevel(m_settings.level > 0 ? m_settings.level - 1 : 0); }
    void BalanceRight() { SetBalance(m_settings.balance < 100 ? m_settings.balance + 1 : 100); }
    void BalanceLeft() { SetBalance(m_settings.balance > 0 ? m_settings.balance - 1 : 0); }
    void NextPreset();
    void PreviousPreset();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceButtons();
    void LoadSettings();
    void SetLevel(int level);
    void SetBalance(int balance);
    void ApplyPreset(int number);
    void SendBands();

    CEngineCommands* m_engine;
    QString m_path;
    CTemplateControls m_controls;
    CEqualizerSettings m_settings;
    std::array<int8_t, 32> m_bands{};
    QString m_presetName;
};
