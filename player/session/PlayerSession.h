#pragma once
// The player without its windows: the engine binding, the model (playlist, current entry, play
// mode, position, duration, volume, equalizer, the lyric line being sung), the transport rules,
// the lyrics of the current song and the files kept between runs (pl.dat, eq.dat). It tells what
// changed by its signals; the windows and the desktop's media interface show it and call its
// operations. It works without a display, and without an engine (then it sends nothing).

#include "lyrics/LyricsDocument.h"
#include "platform/CheckedFile.h"
#include "player/session/EqualizerSettings.h"
#include "player/session/LineFollower.h"
#include "player/session/LyricsOffsets.h"
#include "player/session/PlayerEngine.h"
#include "player/session/PlayerFiles.h"
#include "player/session/PlayerModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

class CPlayerSession : public QObject {
    Q_OBJECT
public:
    static const QString Title; // "VOXLIRO PLAYER"
    // The player's settings file (its home page, the lyrics' lead).
    static const QString SettingsKey;
    static const QString SettingsApplication;

    // pl.dat and eq.dat are read from and written to where `files` keep them.
    // The output volume and equalizer go to the engine once one is bound, else to `commands`
    // when given.
    explicit CPlayerSession(const CPlayerFiles& files = CPlayerFiles::ForThisUser(),
                            CEngineCommands* commands = nullptr, QObject* parent = nullptr);
    ~CPlayerSession() override;

    // Binds the engine (a failure is told through report, and then nothing else happens), asks
    // it for its volume and equalizer, and reads the files kept between runs.
    bool Start(const QStringList& engineCandidates, const CPlayerEngine::Report& report);
    // pl.dat (the first entry selected) and eq.dat (sent to the engine when there is one).
    void LoadFiles();
    // Both files for the next run; a file that cannot be written stays as it was, and the failure
    // is told on the standard error.
    void SaveFiles();
    // A failure leaves pl.dat as it was.
    CFileWriteResult SavePlaylist();
    CFileWriteResult SaveEqualizer();
    // Where the Skins folder and the files kept between runs are.
    const CPlayerFiles& Files() const { return m_files; }
    QString PlaylistReadPath() const { return m_playlistRead; }
    // Stops the engine and lets it go: the exit.
    void Shutdown();

    CPlayerEngine* Engine() const { return m_engine.get(); }
    const CPlayerModel& Model() const { return m_model; }
    // The list's rows, for a view of them.
    CPlaylistModel& PlaylistRows() { return m_model.Playlist(); }

    // Transport.
    // As the Play button: resumes a pause, or opens and plays the selected entry.
    void PlaySelected();
    void Pause();
    void Stop();
    // Only while playing or paused.
    void Next();
    void Previous();
    // A seek within the track, in tenths of a second (clamped to the track).
    void SeekTo(qint64 tenths);
    // The position thumb held at a place (the first hold resumes a pause), then let go there.
    void HoldPosition(int tenths);
    void ReleasePosition(int tenths);
    bool IsDragging() const { return m_dragging; }
    // The master level, 0..100.
    void SetVolume(int level);

    // The playlist.
    void Select(int i);
    struct Added {
        int first = -1;            // the index of the first file taken, -1 when none was
        QList<QByteArray> tooLong; // MPEG audio files refused: pl.dat could not keep their paths
    };
    // Every MPEG audio file among the paths (others are skipped) joins the list with its file
    // name as display name, and the first one taken is selected.
    Added AddFiles(const QList<QByteArray>& paths);
    // AddFiles, and the first file taken plays: the open dialog, a drop, the command line, the
    // media interface.
    Added TakeFiles(const QList<QByteArray>& paths);
    // The words for files AddFiles refused.
    static QString RefusalText(const QList<QByteArray>& tooLong);
    void AddTrack(const QByteArray& name, const QByteArray& path);
    void RemoveSelected();
    void ClearPlaylist();
    // Entries a and b change places; the selection stays where it is.
    void ExchangeEntries(int a, int b);

    // The equalizer: each change goes to the engine at once.
    const CEqualizerSettings& Equalizer() const { return m_equalizer; }
    QString PresetName() const;
    void SetLevel(int level);
    void SetBalance(int balance);
    void SetPreset(int number);
    // One step up or down, kept within range (presets go round).
    void StepLevel(int step) { SetLevel(std::clamp(m_equalizer.level + step, 0, 100)); }
    void StepBalance(int step) { SetBalance(std::clamp(m_equalizer.balance + step, 0, 100)); }
    void StepPreset(int step);

    // What the engine last said, as shown.
    QString TimeText() const { return m_timeText; }
    int Position() const { return m_position; }
    int Duration() const { return m_duration; } // tenths of a second, 0 until reported
    int Volume() const { return m_volume; }

    // The lyrics of the current song. Reads its timed lines (the song's header goes to the model
    // either way); true when it has them, and then the first line is the current one at once.
    bool LoadLyrics(const QByteArray& path);
    // A play position in tenths of a second, as the engine reports it.
    void TakePosition(uint32_t tenths);
    bool LyricsLoaded() const { return m_lyricsLoaded; }
    std::size_t CurrentLine() const { return m_follower.Index(); }
    // The current line's text (CP949), and the status word of the last position report.
    const std::string& CurrentLineText() const { return m_lineText; }
    // The same line as plain text, as it is told to the desktop and to screen readers (lines are
    // HTML: stripped, never laid out, since a document would load the style sheets a line names).
    QString CurrentLinePlainText() const;
    // Whether the song has not reached its first line yet: the window shows the first line
    // already, but nothing is being sung.
    bool BeforeFirstLine() const {
        return m_lyricsLoaded && m_follower.BeforeFirstLine(LyricsTenths(m_position));
    }
    // The playing song's lyrics shown later (or, negative, earlier) than their times say, in
    // milliseconds, kept for the song; a .lrc's own [offset:] is in its times already.
    int LyricsOffsetMs() const { return m_offsetMs; }
    // Moves them by a step (the keys move by 100 ms), or back to their times; nothing without
    // lyrics.
    void MoveLyrics(int ms);
    void ResetLyricsOffset() { MoveLyrics(-m_offsetMs); }
    // The current line as read, its unit starts included (none before lyrics are loaded), and
    // when the line after it starts (none for the last line).
    const lyrics::CSyncLine* CurrentSyncLine() const;
    std::optional<std::int64_t> NextLineStartMs() const;
    // The position heard at this moment, in milliseconds, asked of the engine (between its
    // reports, for what moves faster than they come); whether the engine plays.
    std::int64_t HeardMs() const;
    // The same moment on the lyrics' clock: the song's offset taken off.
    std::int64_t LyricsMs() const { return HeardMs() - m_offsetMs; }
    bool EnginePlays() const { return m_model.EngineState() == 1; }
    QString LineStatus() const { return m_lineStatus; }

    // Stops, then starts the editor on the current track; false when nothing is selected or the
    // editor could not be started.
    bool StartEditor();
    // The home page: the settings value, or the suite's own page.
    static QUrl HomePage();

    // The media interface's asks of the windows.
    void AskRaise() { emit RaiseAsked(); }
    void AskQuit() { emit QuitAsked(); }

signals:
    // A new current track (its lyrics are loaded and it is sent to the engine).
    void TrackChanged();
    // The play mode changed, or the engine stopped, played or paused.
    void PlaybackChanged();
    // The engine's own state report (0 stopped, 1 playing, 2 paused, 3 at the end).
    void EngineStateReported(int state);
    void EngineReady();
    void SelectionChanged(int index);
    void PositionChanged(int tenths);
    void DurationChanged(int tenths);
    void TimeChanged(const QString& text);
    void StreamInfoChanged(const QString& text);
    // The input opened (a seek can follow) or closed.
    void InputOpenChanged(bool open);
    // While the thumb is held: where it would go, as the title line shows it.
    void DragShown(const QString& text);
    // The playing song's lyrics offset was moved by the user.
    void LyricsOffsetChanged(int ms);
    void Seeked(qint64 tenths);
    void VolumeChanged(int level);
    void EqualizerChanged();
    // Line k of the current lyrics is the one being sung.
    void LineChanged(std::size_t k);
    // Nothing with lyrics plays: the idle page.
    void LyricsIdle();
    void RaiseAsked();
    void QuitAsked();

private:
    void ConnectEngine();
    bool OpenSelected();
    // Makes the selected entry the current track, lyrics and all, without opening it; false
    // when there is none.
    bool TakeSelected();
    // The entry the end of the current track moves on to.
    int NextIndex() const;
    // Offers the engine the entry to follow the current track without a gap, when it changed.
    void OfferNext();
    void OnInputFollows(uint32_t tag);
    void PlayNewRound();
    void MoveAndPlay(void (CPlayerModel::*select)());
    bool EveryEntryFailed();
    void AdvanceAfterEnd();
    void OnPlayerState(int state);
    void OnInputState(int state);
    void OnTimecode(int minutes, int seconds);
    void OnInputDuration(uint32_t seconds);
    void OnStreamInfo(uint32_t frequency, int bitrate, int channels);
    void ShowLine(std::size_t k);
    void SendBands();

    std::unique_ptr<CPlayerEngine> m_engine;
    CEngineCommands* m_commands;
    CPlayerModel m_model;
    QString m_playerFolder;
    CPlayerFiles m_files;
    QString m_playlistRead;
    QString m_playlistWrite;
    QString m_equalizerRead;
    QString m_equalizerWrite;
    // pl.dat held entries that loading dropped: the exit save keeps that file as pl.dat.bak.
    bool m_keepOldList = false;

    QString m_timeText = QStringLiteral("00:00");
    int m_duration = 0;
    int m_position = 0;
    int m_volume = 0;
    bool m_dragging = false;
    bool m_awaitingOpen = false; // a file was sent to the engine and has not opened yet
    int m_failedOpens = 0;       // files in a row that did not open
    QByteArray m_offeredPath;    // offered to follow the current track (empty: nothing)
    uint32_t m_offerTag = 0;     // numbers the offers
    bool m_followsOn = false;    // the engine plays the offered entry on from the end now

    CEqualizerSettings m_equalizer;

    // A reported position on the lyrics' clock.
    std::uint32_t LyricsTenths(int tenths) const {
        return static_cast<std::uint32_t>(std::max(0, tenths - m_offsetMs / 100));
    }
    void FollowLines();

    std::uint32_t m_lead;
    CLyricsOffsets m_offsets;
    QByteArray m_lyricsSong; // the song whose lyrics are loaded
    int m_offsetMs = 0;
    CLineFollower m_follower;
    bool m_lyricsLoaded = false;
    std::string m_lineText;
    QString m_lineStatus;
};
