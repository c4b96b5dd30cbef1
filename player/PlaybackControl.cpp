/*
 * Turns button presses, slider moves and engine notifications into calls on the engine, the
 * playlist and the lyrics window. Opening goes through OpenSelected, which makes the selection
 * current, loads the lyrics and then hands the file to the engine; PlayNewRound and
 * AdvanceAfterEnd both build on it. The model's mode and engine state decide what a command may
 * do. m_awaitingOpen and m_failedOpens tie an opening to the notifications that follow it, so that
 * a list in which no file opens comes to an end.
 */
#include "player/PlaybackControl.h"

#include "platform/CodePage.h"
#include "platform/SettingsStore.h"
#include "platform/ShellActions.h"
#include "platform/SuiteLayout.h"
#include "player/LyricsDlg.h"
#include "player/PlayerDlg.h"
#include "player/PlayerEngine.h"
#include "player/PlaylistDlg.h"
#include "player/SeekSlider.h"
#include "player/VolumeSlider.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

// The areas a notification repaints: the spectrum box, and the time text. The time text is wider
// in the fonts Linux has for "Arial" than the box of 34 pixels drawn for it, so the repaint
// covers the dark box to its right edge.
const QRect SpectrumArea(7, 24, 96, 52);
const QRect TimeArea(38, 22, 60, 18);

// The editor beside the player (an installation), else in the player's folder, else on PATH.
QString EditorProgram(const QString& playerFolder) {
    const QString name = QString::fromLatin1(SuiteLayout::EditorProgram);
    for (const QString& folder : {QCoreApplication::applicationDirPath(), playerFolder}) {
        const QFileInfo program(folder + '/' + name);
        // A folder of that name, or a file that may not be run, is passed over and the search goes
        // on.
        if (program.isFile() && program.isExecutable()) {
            return program.filePath();
        }
    }
    return name;
}

} // namespace

CPlaybackControl::CPlaybackControl(CPlayerDlg& player)
    : QObject(&player), m_player(player), m_model(player.Model()) {}

CPlayerEngine* CPlaybackControl::Engine() const {
    return m_player.Engine();
}

// The cast relies on the main window having filled this slot with a CPlaylistDlg. The slots start
// out null, so this must not be called before the companion windows exist.
CPlaylistDlg& CPlaybackControl::Playlist() const {
    return *static_cast<CPlaylistDlg*>(m_player.Window(CPlayerDlg::Playlist));
}

CLyricsDlg& CPlaybackControl::Lyrics() const {
    return *static_cast<CLyricsDlg*>(m_player.Window(CPlayerDlg::Lyrics));
}

// To be called once for an engine: a second call would connect the signals again and run their
// handlers twice.
void CPlaybackControl::Connect(CPlayerEngine& engine) {
    connect(&engine, &CPlayerEngine::PlayerState, this, &CPlaybackControl::OnPlayerState);
    connect(&engine, &CPlayerEngine::InputState, this, &CPlaybackControl::OnInputState);
    connect(&engine, &CPlayerEngine::Position, this, &CPlaybackControl::OnPosition);
    connect(&engine, &CPlayerEngine::Timecode, this, &CPlaybackControl::OnTimecode);
    // Values outside the slider's range are ignored by the slider.
    connect(&engine, &CPlayerEngine::MasterLevel, this,
            [this](int level) { m_player.VolumeSlider()->SetPos(level); });
    connect(&engine, &CPlayerEngine::InputDuration, this, &CPlaybackControl::OnInputDuration);
    connect(&engine, &CPlayerEngine::StreamInfo, this, &CPlaybackControl::OnStreamInfo);
}

// False when the selection names no entry, as in an empty list; playback is then stopped. True
// does not yet mean that the file opened, which OnInputState learns later. The title is composed
// after LoadLyrics because that call puts the song's header into the model.
bool CPlaybackControl::OpenSelected() {
    if (!Playlist().MakeSelectionCurrent()) {
        StopPlayback();
        return false;
    }
    const QByteArray path = m_model.CurrentPath();
    if (!Lyrics().LoadLyrics(path)) {
        Lyrics().ShowIdlePage();
    }
    if (CPlayerEngine* engine = Engine()) {
        engine->OpenInput(&path);
        m_awaitingOpen = true;
    }
    m_player.ComposeTitle();
    emit TrackChanged();
    return true;
}

void CPlaybackControl::PlaySelected() {
    CPlayerEngine* engine = Engine();
    if (!engine) {
        return;
    }
    // After a pause the input already open goes on. Otherwise a track is opened only in engine
    // states 0, 1 and 3; in state 2 the call changes nothing.
    if (m_model.Mode() == CPlayerModel::PausedByUser) {
        engine->Play();
        return;
    }
    const int state = m_model.EngineState();
    if (state == 0 || state == 1 || state == 3) {
        PlayNewRound(*engine);
    }
}

void CPlaybackControl::PlayNewRound(CPlayerEngine& engine) {
    // A track the user asked for starts a new round of the list.
    m_failedOpens = 0;
    if (OpenSelected()) {
        m_model.SetMode(CPlayerModel::Playing);
        engine.Play();
    }
}

void CPlaybackControl::Pause() {
    CPlayerEngine* engine = Engine();
    const int state = m_model.EngineState();
    if (engine && state >= 0 && state <= 3) {
        engine->Pause();
        m_model.SetMode(CPlayerModel::PausedByUser);
    }
}

void CPlaybackControl::StopPlayback() {
    CPlayerEngine* engine = Engine();
    const int state = m_model.EngineState();
    if (!engine || (state != 1 && state != 2)) {
        return;
    }
    // Set before the engine is told to stop, so that a state 0 arriving afterwards finds the mode
    // Stopped and AdvanceAfterEnd does not start another track.
    m_model.SetMode(CPlayerModel::Stopped);
    engine->Stop();
    engine->CloseInput();
    Lyrics().ShowIdlePage();
    m_player.PositionSlider()->SetPos(0);
    m_timeText = QStringLiteral("00:00");
    emit PlaybackChanged();
}

void CPlaybackControl::Next() {
    MoveAndPlay(&CPlaylistDlg::SelectNext);
}

void CPlaybackControl::Previous() {
    MoveAndPlay(&CPlaylistDlg::SelectPrevious);
}

// The member pointer picks the direction, so Next and Previous share the check and the new round.
// When stopped, the selection is not moved either.
void CPlaybackControl::MoveAndPlay(void (CPlaylistDlg::*select)()) {
    CPlayerEngine* engine = Engine();
    if (!engine || m_model.Mode() == CPlayerModel::Stopped) {
        return;
    }
    (Playlist().*select)();
    PlayNewRound(*engine);
}

// Call it once for each end, since it uses up m_awaitingOpen. If that flag is still set, the file
// never opened. With three entries, failures in a row count 1 and 2 and return false; the third
// reaches 3 and returns true.
bool CPlaybackControl::EveryEntryFailed() {
    if (!m_awaitingOpen) {
        // The track before played: a new round begins.
        m_failedOpens = 0;
        return false;
    }
    m_awaitingOpen = false;
    return ++m_failedOpens >= m_model.EntryCount();
}

void CPlaybackControl::AdvanceAfterEnd() {
    CPlayerEngine* engine = Engine();
    if (!engine || m_model.Mode() == CPlayerModel::Stopped) {
        return;
    }
    // A list of files that all fail to open would otherwise be tried round and round for ever.
    if (EveryEntryFailed()) {
        // Cleared so that the next start counts its failures from zero.
        m_failedOpens = 0;
        m_model.SetMode(CPlayerModel::Stopped);
        Lyrics().ShowIdlePage();
        emit PlaybackChanged();
        return;
    }
    // An entry the user selected during playback plays next; else the one after the current.
    if (m_model.SelectedIndex() == m_model.CurrentIndex()) {
        Playlist().SelectNext();
    }
    // PlayNewRound would not do here: it clears m_failedOpens, and the count could then never
    // reach the number of entries.
    if (OpenSelected()) {
        engine->Play();
    }
}

// Ignored until a duration is known. With a range of 2000, a request for 2500 becomes 2000 and one
// for -5 becomes 0; Seeked carries the clamped value.
void CPlaybackControl::SeekTo(qint64 tenths) {
    CPlayerEngine* engine = Engine();
    if (engine && m_positionRange > 0) {
        const qint64 offset = std::clamp<qint64>(tenths, 0, m_positionRange);
        engine->Seek(static_cast<uint32_t>(offset), static_cast<uint32_t>(m_positionRange));
        emit Seeked(offset);
    }
}

void CPlaybackControl::OnPlayerState(int state) {
    // Stored before AdvanceAfterEnd runs, so that a StopPlayback reached from there reads state 0
    // and returns at once. State 2 is recorded only as long as SeekUsed is false.
    if (state == 0 || state == 1 || state == 3 || (state == 2 && !m_model.SeekUsed())) {
        m_model.SetEngineState(state);
    }
    CPlayerEngine* engine = Engine();
    if (state == 0) {
        AdvanceAfterEnd();
        m_player.update(SpectrumArea);
    } else if (state == 3 && engine) {
        engine->CloseInput();
        engine->OpenInput(nullptr);
    }
    emit PlaybackChanged();
}

void CPlaybackControl::OnInputState(int state) {
    CPlayerEngine* engine = Engine();
    // State 0 settles the opening: with m_awaitingOpen cleared, the next end counts as that of a
    // track that played, not as a failure.
    if (state == 0 && engine) {
        m_awaitingOpen = false;
        m_failedOpens = 0;
        engine->Play();
    }
    m_player.PositionSlider()->setEnabled(state != 1);
}

void CPlaybackControl::OnPosition(uint32_t offset, uint32_t) {
    m_position = static_cast<int>(offset);
    // During a drag the thumb follows the user alone, while m_position and the lyrics keep
    // following the engine.
    if (!m_dragging) {
        m_player.PositionSlider()->SetPos(m_position);
    }
    Lyrics().OnPlayPosition(offset);
}

void CPlaybackControl::OnTimecode(int minutes, int seconds) {
    m_timeText = QString::asprintf("%02d:%02d", minutes, seconds);
    m_player.update(TimeArea);
}

void CPlaybackControl::OnInputDuration(uint32_t seconds) {
    // A track of 200 seconds gives 2000. Slider and engine get the same range, so a reported
    // offset can be set as the slider's position without conversion.
    m_positionRange = static_cast<int>(seconds * 10);
    // A range of 0..0 is refused by the slider, which keeps the one it has.
    m_player.PositionSlider()->SetRange(0, m_positionRange);
    if (CPlayerEngine* engine = Engine()) {
        engine->SetPositionRange(static_cast<uint32_t>(m_positionRange));
    }
    emit TrackChanged();
}

void CPlaybackControl::OnStreamInfo(uint32_t frequency, int bitrate, int channels) {
    m_player.TextControl(1012)->setText(
        QStringLiteral("[음질] %1kbps. %2Hz. %3")
            .arg(bitrate)
            .arg(frequency)
            .arg(channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo")));
}

void CPlaybackControl::OnSliderNotify(int id, CSliderNotifyEvent::Code code) {
    CPlayerEngine* engine = Engine();
    if (!engine) {
        return;
    }
    // The ids tell the two sliders apart, 101 for the position and 104 for the volume; other ids
    // are ignored.
    if (id == 101) {
        OnPositionSlider(code);
    } else if (id == 104) {
        engine->SetOutputVolume(VOX_LEVEL_UNCHANGED, VOX_LEVEL_UNCHANGED,
                                static_cast<uint8_t>(m_player.VolumeSlider()->Pos()));
    }
}

// While tracking, only the text follows the thumb and no seek is sent. Any other code ends the
// drag and seeks once, to the place where the thumb then stands.
void CPlaybackControl::OnPositionSlider(CSliderNotifyEvent::Code code) {
    CPlayerEngine* engine = Engine();
    const int value = m_player.PositionSlider()->Pos();
    if (code == CSliderNotifyEvent::Tracking) {
        if (!m_model.SeekUsed()) {
            m_model.SetSeekUsed();
            engine->Play();
        }
        // Before the duration is known the share of the track reads 0 %.
        const unsigned percent =
            m_positionRange > 0 ? unsigned(value) * 100u / unsigned(m_positionRange) : 0u;
        // At 754 of 2000 the text shows 01:15 and 37 %: 754 / 600 is 1, 75 % 60 is 15, and 75400 /
        // 2000 is cut to 37.
        m_player.TextControl(1013)->setText(
            QString::asprintf("%02d:%02d  [%3u%% ]", value / 600, (value / 10) % 60, percent));
        m_dragging = true;
    } else {
        if (m_positionRange > 0) {
            engine->Seek(static_cast<uint32_t>(value), static_cast<uint32_t>(m_positionRange));
            emit Seeked(value);
        }
        // Cleared after the seek is sent, so that until then a position report cannot pull the
        // thumb back.
        m_dragging = false;
    }
}

void CPlaybackControl::OpenFiles() {
    CPlaylistDlg::ShowRefusal(&m_player, TakeFiles(CPlaylistDlg::ChooseFiles(&m_player)).tooLong);
}

CPlaylistDlg::Added CPlaybackControl::TakeFiles(const QList<QByteArray>& paths) {
    const CPlaylistDlg::Added added = Playlist().AddFiles(paths);
    // A negative index means that no file joined the list; what is playing is then left alone.
    if (added.first >= 0) {
        PlaySelected();
    }
    return added;
}

bool CPlaybackControl::StartEditor() {
    if (m_model.PathOf(m_model.SelectedIndex()).isEmpty()) {
        return false;
    }
    // Reached only with an entry selected, so a call refused above does not interrupt the music.
    StopPlayback();
    // The track that played last; an entry never played yet is opened as the selected one.
    QByteArray track = m_model.CurrentPath();
    if (track.isEmpty()) {
        track = m_model.PathOf(m_model.SelectedIndex());
    }
    const QString folder = m_player.PlayerFolder();
    return CShellActions::StartProgram(QFile::encodeName(EditorProgram(folder)), {track},
                                       QFile::encodeName(folder));
}

QUrl CPlaybackControl::HomePage() {
    // The player keeps its few settings in one file, the lyrics window's.
    const CSettingsStore settings(CLyricsDlg::SettingsKey, CLyricsDlg::SettingsApplication);
    const QString value =
        settings.Value(QStringLiteral("Settings"), QStringLiteral("HomePage")).toString().trimmed();
    // The value was trimmed, so one of blanks alone counts as not set. fromUserInput also accepts
    // an address typed without its scheme.
    return value.isEmpty() ? CShellActions::BundledPage(QStringLiteral(":/player/home.html"),
                                                        QStringLiteral("player-home.html"))
                           : QUrl::fromUserInput(value);
}

void CPlaybackControl::OpenHomePage() {
    CShellActions::OpenPage(HomePage());
}
