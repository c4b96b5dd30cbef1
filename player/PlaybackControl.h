#pragma once
// The main window's playback control: what the transport buttons, the two sliders and the
// engine's notifications do. It opens the selected playlist entry, plays, pauses, stops, moves
// through the playlist, goes on after the end of a track, seeks, sets the volume, takes files by
// the open dialog and by drop, starts the editor and opens the home page. The window owns it.

#include "player/BitmapSlider.h"
#include "player/PlaylistDlg.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class CPlayerDlg;
class CPlayerEngine;
class CPlayerModel;
class CLyricsDlg;

class CPlaybackControl : public QObject {
    Q_OBJECT
public:
    explicit CPlaybackControl(CPlayerDlg& player);

    // Takes the engine's notifications from now on.
    void Connect(CPlayerEngine& engine);

    bool OpenSelected();
    void PlaySelected();
    void Pause();
    void StopPlayback();
    void Next();
    void Previous();
    void AdvanceAfterEnd();
    // A seek within the track, in tenths of a second (clamped to the track).
    void SeekTo(qint64 tenths);

    void OnSliderNotify(int id, CSliderNotifyEvent::Code code);

    // The open dialog, then the files chosen.
    void OpenFiles();
    // Files from the open dialog, a drop, the command line or the media interface: the MPEG audio
    // files among them join the playlist and the first of them starts. Tells nothing itself.
    CPlaylistDlg::Added TakeFiles(const QList<QByteArray>& paths);
    // Stops, then starts the editor on the current track; false when nothing is selected or the
    // editor could not be started.
    bool StartEditor();
    // The home page: the settings value, or the suite's own page.
    static QUrl HomePage();
    void OpenHomePage();

    bool IsDragging() const { return m_dragging; }
    QString TimeText() const { return m_timeText; }
    int PositionRange() const { return m_positionRange; }
    int Position() const { return m_position; }

signals:
    // What a desktop's media controls show: a track started or stopped, a new position.
    void TrackChanged();
    void PlaybackChanged();
    void Seeked(qint64 tenths);

private:
    void OnPlayerState(int state);
    void OnInputState(int state);
    void OnPosition(uint32_t offset, uint32_t range);
    void OnTimecode(int minutes, int seconds);
    void OnInputDuration(uint32_t seconds);
    void OnStreamInfo(uint32_t frequency, int bitrate, int channels);
    void OnPositionSlider(CSliderNotifyEvent::Code code);
    // Opens the selected entry and plays it, the list's round of failed opens begun afresh.
    void PlayNewRound(CPlayerEngine& engine);
    // Next and previous: only while playing or paused.
    void MoveAndPlay(void (CPlaylistDlg::*select)());
    // A round of the playlist in which no file opened ends playback instead of going on.
    bool EveryEntryFailed();

    CPlayerEngine* Engine() const;
    CPlaylistDlg& Playlist() const;
    CLyricsDlg& Lyrics() const;

    CPlayerDlg& m_player;
    CPlayerModel& m_model;
    QString m_timeText = QStringLiteral("00:00");
    int m_positionRange = 0; // duration in tenths of a second, 0 until it is reported
    int m_position = 0;      // the last position reported, in tenths of a second
    bool m_dragging = false;
    bool m_awaitingOpen = false; // a file was sent to the engine and has not opened yet
    int m_failedOpens = 0;       // files in a row that did not open
};
