#pragma once
// The player's main window: a caption-less skinned window of 341 x 131 pixels with the transport
// buttons, the time text, the scrolling title, the stream information line, the position and
// volume sliders and the spectrum area. It owns the engine binding and the four companion
// windows, which it keeps docked around itself and shows and hides.

#include "player/PlayerEngine.h"
#include "player/PlayerModel.h"
#include "player/PlayerOperations.h"
#include "player/ScrollingTitle.h"
#include "player/SkinnedWindow.h"
#include "player/TextFont.h"
#include "widgets/TemplateControls.h"

#include <memory>

class CCloseRequestServer;
class CPlaybackControl;
class CCompanionWindow;
class CEqualizerDlg;
class CIconButton;
class CLyricsDlg;
class CPlaylistDlg;
class CSeekSlider;
class CSkinDlg;
class CSpectrumView;
class CVolumeSlider;
class QLabel;

class CPlayerDlg : public CSkinnedWindow, public CPlayerOperations {
    Q_OBJECT
public:
    static const QString Title; // "VOXLIRO PLAYER"
    // The scrolling title moves on by one step this often.
    static constexpr int TitleStepMs = 250;

    enum Companion { Playlist = 0, Equalizer = 1, Lyrics = 2, SkinList = 3 };

    // The engine is looked for in the given files, and a failure to bind is told through report.
    CPlayerDlg(const QStringList& engineCandidates, CPlayerEngine::Report report);
    ~CPlayerDlg() override;

    // Builds the window and its companions; false when the engine cannot be bound, and then
    // nothing that needs the engine exists.
    bool Create();

    void TogglePlaylist() { Toggle(Playlist); }
    void ToggleEqualizer() { Toggle(Equalizer); }
    void ToggleLyrics() { Toggle(Lyrics); }
    // Rescans the Skins folder as well.
    void ToggleSkinList() override;
    void HidePlaylist() override { Hide(Playlist); }
    void HideEqualizer() override { Hide(Equalizer); }
    void HideLyrics() override { Hide(Lyrics); }
    void HideSkinList() override { Hide(SkinList); }
    void PlaySelected() override;
    // Files from a drop or the command line join the playlist and the first starts; files pl.dat
    // could not keep are refused in a message box.
    void TakeFiles(const QList<QByteArray>& paths);

    bool IsShown(Companion which) const { return m_shown[which]; }
    CCompanionWindow* Window(Companion which) const { return m_windows[which]; }
    // Where a companion window's top-left corner docks.
    QPoint DockPlace(Companion which) const;

    CIconButton* Button(int id) const;
    QLabel* TextControl(int id) const;
    CSeekSlider* PositionSlider() const { return m_seek; }
    CVolumeSlider* VolumeSlider() const { return m_volume; }
    CSpectrumView* Spectrum() const { return m_spectrum; }
    CPlayerEngine* Engine() const { return m_engine.get(); }
    CPlayerModel& Model() { return m_model; }
    CPlaybackControl& Playback() const { return *m_playback; }
    const CScrollingTitle& ScrollingTitle() const { return m_title; }
    // The scrolling title of the current track with its lyrics' header fields, shown at once.
    void ComposeTitle();
    QString TimeText() const;
    QString PlayerFolder() const { return m_playerFolder; }

    // Swallows right-button presses and F1 aimed at this window or its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The window has run its exit path and closed.
    void Ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateSliders();
    void LayOutButtons();
    void ConnectControls();
    void ConnectEngine();
    void Toggle(Companion which);
    void Hide(Companion which);
    void DockAll();
    void ScrollTitleStep();

    QStringList m_engineCandidates;
    CPlayerEngine::Report m_report;
    CTemplateControls m_controls;
    std::unique_ptr<CPlayerEngine> m_engine;
    CPlayerModel m_model;
    CScrollingTitle m_title;
    CTextFont m_timeFont;
    QString m_playerFolder;
    CPlaybackControl* m_playback = nullptr;
    CSeekSlider* m_seek = nullptr;
    CVolumeSlider* m_volume = nullptr;
    CSpectrumView* m_spectrum = nullptr;
    CCompanionWindow* m_windows[4] = {};
    bool m_shown[4] = {};
    CCloseRequestServer* m_closeRequests = nullptr;
    bool m_ended = false;
};
