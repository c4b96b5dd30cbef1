#pragma once
// The player's main window: a caption-less skinned window of 341 x 131 pixels with the transport
// buttons, the time text, the scrolling title, the stream information line, the position and
// volume sliders and the spectrum area. It shows a started player session, which the program owns
// and which outlives it, and forwards its controls to it; it owns the four companion windows,
// which it keeps docked around itself and shows and hides.

#include "player/session/PlayerSession.h"
#include "player/windows/PlayerOperations.h"
#include "player/windows/ScrollingTitle.h"
#include "player/windows/SkinnedWindow.h"
#include "player/windows/TextFont.h"
#include "widgets/TemplateControls.h"

#include <QTimer>

class CCloseRequestServer;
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
    // The scrolling title moves on by one step this often.
    static constexpr int TitleStepMs = 250;
    // How long a notice (the lyrics offset) stands in the title line.
    static constexpr int NoticeMs = 2000;

    enum Companion { Playlist = 0, Equalizer = 1, Lyrics = 2, SkinList = 3 };

    explicit CPlayerDlg(CPlayerSession& session);
    // The engine draws into the spectrum from its own thread and cannot be told to stop that
    // alone: a session whose engine still runs is shut down first.
    ~CPlayerDlg() override;

    // Builds the window and its companions on the session.
    void Create();

    void TogglePlaylist() { Toggle(Playlist); }
    void ToggleEqualizer() { Toggle(Equalizer); }
    void ToggleLyrics() { Toggle(Lyrics); }
    // Rescans the Skins folder as well.
    void ToggleSkinList() override;
    void HidePlaylist() override { Hide(Playlist); }
    void HideEqualizer() override { Hide(Equalizer); }
    void HideLyrics() override { Hide(Lyrics); }
    void HideSkinList() override { Hide(SkinList); }
    void ApplySkin(const QString& path) override;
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
    CPlayerSession& Session() { return m_session; }
    const CScrollingTitle& ScrollingTitle() const { return m_title; }

    // Swallows right-button presses and F1 aimed at this window or its controls.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The window has run its exit path and closed: the program's exit follows.
    void Ended();

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateSliders();
    void LayOutButtons();
    void ConnectControls();
    void ConnectSession();
    // The scrolling title of the current track with its lyrics' header fields, shown at once.
    void ComposeTitle();
    void OpenFiles();
    void Toggle(Companion which);
    void Hide(Companion which);
    void DockAll();
    void ScrollTitleStep();
    // The title scrolls and the engine feeds the spectrum only while the window can be seen.
    void FollowVisibility();

    CPlayerSession& m_session;
    CTemplateControls m_controls;
    CScrollingTitle m_title;
    QTimer m_notice;
    QTimer m_titleSteps;
    CTextFont m_timeFont;
    CSeekSlider* m_seek = nullptr;
    CVolumeSlider* m_volume = nullptr;
    CSpectrumView* m_spectrum = nullptr;
    CCompanionWindow* m_windows[4] = {};
    bool m_shown[4] = {};
    CCloseRequestServer* m_closeRequests = nullptr;
    bool m_ended = false;
};
