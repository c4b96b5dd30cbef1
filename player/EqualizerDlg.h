#pragma once
// The player's equalizer window, docked under the main window: the PCM output level, the balance
// and one of the thirteen equalizer presets, each sent to the engine the moment it changes and
// kept in eq.dat between runs.

#include "platform/CheckedFile.h"
#include "player/CompanionWindow.h"
#include "player/EqualizerSettings.h"
#include "widgets/TemplateControls.h"

#include <array>
#include <cstdint>

class CEngineCommands;
class CPlayerFiles;
class CPlayerOperations;
class QLabel;

class CEqualizerDlg : public CCompanionWindow {
public:
    // Asks the engine for its volume and equalizer, reads eq.dat where `files` keep it and sends
    // what it read. Without an engine nothing is sent and everything else works the same.
    CEqualizerDlg(CPlayerOperations& player, CEngineCommands* engine, const CPlayerFiles& files,
                  QWidget* owner);

    // Writes the level, balance and preset to eq.dat for the next run through the checked
    // writer, so a failure, or a path that is no regular file, leaves what was there.
    CFileWriteResult SaveSettings();
    QString SavePath() const { return m_writePath; }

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
    QString m_readPath;
    QString m_writePath;
    CTemplateControls m_controls;
    CEqualizerSettings m_settings;
    std::array<int8_t, 32> m_bands{};
    QString m_presetName;
};
