/*
 * Joins the playlist, the engine and the lyrics. A play request makes the selected entry current,
 * loads its lyrics and sends its path to the engine, and the report that the input is open starts
 * it. A stopped report moves on to the next entry unless the mode is Stopped; an end report does
 * so at once when the engine has already gone on into the offered entry. Position reports drive
 * the line follower, which picks the lyric line to show. Start binds the engine before it loads
 * the files, so that the equalizer read from them reaches it.
 */
#include "player/session/PlayerSession.h"

#include "engine/vox_engine.h"
#include "lyrics/LineText.h"
#include "playback/EngineSession.h"

#include "lyrics/LyricsSources.h"
#include "platform/CodePage.h"
#include "platform/LocalPath.h"
#include "platform/SettingsStore.h"
#include "platform/ShellActions.h"
#include "platform/SuiteLayout.h"
#include "player/session/EqualizerPresets.h"
#include "player/session/PlaylistFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <optional>

const QString CPlayerSession::Title = QString::fromLatin1(SuiteLayout::PlayerTitle);
const QString CPlayerSession::SettingsKey = QString::fromLatin1(SuiteLayout::SettingsKey);
// A copy of Title, which must stay defined above it: constants of one source file are initialized
// in the order they stand in.
const QString CPlayerSession::SettingsApplication = CPlayerSession::Title;

namespace {

const QString NoLyrics = QStringLiteral("NOLIRO");
// eq.dat is three short lines; a file of more is no file of this program's.
constexpr qint64 MaxEqualizerBytes = 1 << 20;

std::uint32_t LeadFromSettings() {
    const CSettingsStore settings(CPlayerSession::SettingsKey, CPlayerSession::SettingsApplication);
    bool ok = false;
    const uint lead =
        settings.Value(QStringLiteral("Lyrics"), QStringLiteral("LeadTenths"), 0).toUInt(&ok);
    // A missing value reads as the default 0, and text that is no number leaves ok false and gives
    // 0 too.
    return ok ? lead : 0;
}

// "[Settings] ReplayGain": "off", "album", or track gain (the default) for anything else.
std::uint32_t ReplayGainFromSettings() {
    const CSettingsStore settings(CPlayerSession::SettingsKey, CPlayerSession::SettingsApplication);
    const QString value = settings.Value(QStringLiteral("Settings"), QStringLiteral("ReplayGain"))
                              .toString()
                              .trimmed()
                              .toLower();
    return value == QLatin1String("off")     ? VOX_REPLAY_GAIN_OFF
           : value == QLatin1String("album") ? VOX_REPLAY_GAIN_ALBUM
                                             : VOX_REPLAY_GAIN_TRACK;
}

// Gives one start for each line, index for index, because the follower's line number is used as
// the index into the lyrics as well. A line without a start therefore gets a default time and is
// not left out.
std::vector<std::uint32_t> StartsOf(const std::vector<lyrics::CSyncLine>& lines) {
    std::vector<std::uint32_t> starts;
    starts.reserve(lines.size());
    for (const lyrics::CSyncLine& line : lines) {
        starts.push_back(lyrics::StartPosition(line.start.value_or(lyrics::CTime())));
    }
    return starts;
}

// The editor beside the player (an installation), else in the player's folder, else on PATH.
QString EditorProgram(const QString& playerFolder) {
    QString name = QString::fromLatin1(SuiteLayout::EditorProgram);
    for (const QString& folder : {QCoreApplication::applicationDirPath(), playerFolder}) {
        const QFileInfo program(folder + '/' + name);
        if (program.isFile() && program.isExecutable()) {
            return program.filePath();
        }
    }
    return name;
}

void ReportUnsaved(const CFileWriteResult& result, const QString& path) {
    if (!result.Ok()) {
        std::fprintf(stderr, "VOXLIRO: %s: %s\n", QFile::encodeName(path).constData(),
                     result.Text().toUtf8().constData());
    }
}

} // namespace

// The read and write paths are asked for separately, since a list may be read from one place and
// saved to another; SavePlaylist compares the two. The lyrics' lead is read once here, so a
// changed setting counts only for a session created later.
CPlayerSession::CPlayerSession(const CPlayerFiles& files, CEngineCommands* commands,
                               QObject* parent)
    : QObject(parent), m_commands(commands), m_files(files),
      m_playlistRead(files.ReadPath(QStringLiteral("pl.dat"))),
      m_playlistWrite(files.WritePath(QStringLiteral("pl.dat"))),
      m_equalizerRead(files.ReadPath(QStringLiteral("eq.dat"))),
      m_equalizerWrite(files.WritePath(QStringLiteral("eq.dat"))), m_lead(LeadFromSettings()),
      m_offsets(files.UserPath(QStringLiteral("lyrics-offsets.dat"))) {}

CPlayerSession::~CPlayerSession() {
    Shutdown();
}

bool CPlayerSession::Start(const QStringList& engineCandidates,
                           const CPlayerEngine::Report& report) {
    m_engine = CPlayerEngine::Create(engineCandidates, report);
    if (!m_engine) {
        return false;
    }
    // From here on the equalizer goes to the engine and no longer to the target given to the
    // constructor.
    m_commands = m_engine.get();
    m_playerFolder = QDir::currentPath();
    // Connected before LoadFiles asks the engine for its levels, so that no answer goes unheard.
    ConnectEngine();
    m_engine->SetReplayGain(ReplayGainFromSettings());
    LoadFiles();
    return true;
}

void CPlayerSession::ConnectEngine() {
    CPlayerEngine* engine = m_engine.get();
    connect(engine, &CPlayerEngine::Ready, this, &CPlayerSession::EngineReady);
    connect(engine, &CPlayerEngine::PlayerState, this, &CPlayerSession::OnPlayerState);
    connect(engine, &CPlayerEngine::InputState, this, &CPlayerSession::OnInputState);
    connect(engine, &CPlayerEngine::Position, this,
            [this](uint32_t offset, uint32_t) { TakePosition(offset); });
    connect(engine, &CPlayerEngine::Timecode, this, &CPlayerSession::OnTimecode);
    connect(engine, &CPlayerEngine::MasterLevel, this, [this](int level) {
        // Levels are 0..100; other values are not levels.
        if (level >= 0 && level <= 100 && level != m_volume) {
            // SetVolume stores its level itself, so a report that merely repeats it is not
            // announced a second time.
            m_volume = level;
            emit VolumeChanged(level);
        }
    });
    connect(engine, &CPlayerEngine::InputDuration, this, &CPlayerSession::OnInputDuration);
    connect(engine, &CPlayerEngine::StreamInfo, this, &CPlayerSession::OnStreamInfo);
    connect(engine, &CPlayerEngine::InputFollows, this, &CPlayerSession::OnInputFollows);
    // What follows the current track changes with the selection and the list.
    connect(this, &CPlayerSession::SelectionChanged, this, &CPlayerSession::OfferNext);
    CPlaylistModel* list = &m_model.Playlist();
    connect(list, &CPlaylistModel::rowsInserted, this, &CPlayerSession::OfferNext);
    connect(list, &CPlaylistModel::rowsRemoved, this, &CPlayerSession::OfferNext);
    connect(list, &CPlaylistModel::rowsMoved, this, &CPlayerSession::OfferNext);
    connect(list, &CPlaylistModel::modelReset, this, &CPlayerSession::OfferNext);
    connect(list, &CPlaylistModel::dataChanged, this, &CPlayerSession::OfferNext);
}

// m_commands is cleared first because it points to the engine that is about to be destroyed; later
// equalizer changes are then stored but not sent. A second call finds no engine and does nothing,
// so the destructor can follow an explicit exit.
void CPlayerSession::Shutdown() {
    if (m_engine) {
        m_commands = nullptr;
        m_engine->Stop();
        m_engine.reset();
    }
}

// Files kept between runs.

void CPlayerSession::LoadFiles() {
    CPlaylistFile::Loaded loaded = CPlaylistFile::Load(m_playlistRead);
    m_keepOldList = loaded.droppedEntries;
    m_model.Playlist().Append(std::move(loaded.entries));
    // On an empty list the model refuses 0, and nothing is selected or announced.
    Select(0);

    if (m_commands) {
        m_commands->RequestOutputVolume();
        m_commands->RequestEqualizer();
    }
    CEqualizerSettings read;
    // A missing or unreadable file gives the defaults, and so does one that is no regular file
    // (a FIFO is never waited on) or is far larger than three lines: not this program's file.
    if (const std::optional<QByteArray> bytes =
            ReadRegularFile(QFile::encodeName(m_equalizerRead), MaxEqualizerBytes)) {
        read = ParseEqualizerSettings(bytes->toStdString());
    }
    // The setters are used instead of plain assignments so that the values, defaults included, are
    // also sent out and announced.
    SetLevel(read.level);
    SetBalance(read.balance);
    SetPreset(read.eqset);
}

CFileWriteResult CPlayerSession::SavePlaylist() {
    // The list kept in the user's own folder replaces nothing that loading left out.
    const bool keepOld = m_keepOldList && m_playlistWrite == m_playlistRead;
    const CFileWriteResult result =
        CPlaylistFile::Save(m_playlistWrite, m_model.Playlist().Entries(), keepOld);
    if (result.Ok()) {
        // Cleared only after a save that worked. After a failure the next save must still keep the
        // old file; after a success the file is already the new list, and keeping it again would
        // serve nothing.
        m_keepOldList = false;
    }
    return result;
}

CFileWriteResult CPlayerSession::SaveEqualizer() {
    return WriteFileReplacing(QFile::encodeName(m_equalizerWrite),
                              QByteArray::fromStdString(FormatEqualizerSettings(m_equalizer)));
}

void CPlayerSession::SaveFiles() {
    ReportUnsaved(SavePlaylist(), m_playlistWrite);
    ReportUnsaved(SaveEqualizer(), m_equalizerWrite);
}

// Transport.

bool CPlayerSession::OpenSelected() {
    if (!m_model.MakeSelectionCurrent()) {
        Stop();
        return false;
    }
    const QByteArray path = m_model.CurrentPath();
    if (!LoadLyrics(path)) {
        emit LyricsIdle();
    }
    if (m_engine) {
        m_engine->OpenInput(&path);
        // Stays set until the input is reported open. A stopped report that finds it still set
        // counts the file as one that failed to open.
        m_awaitingOpen = true;
    }
    emit TrackChanged();
    return true;
}

bool CPlayerSession::TakeSelected() {
    if (!m_model.MakeSelectionCurrent()) {
        return false;
    }
    // The engine is left alone here because it already plays this entry; opening it would start it
    // again.
    if (!LoadLyrics(m_model.CurrentPath())) {
        emit LyricsIdle();
    }
    emit TrackChanged();
    return true;
}

// With 1 current and 4 selected, 4 is next. With 4 both current and selected in a list of five, 4
// + 1 is not below 5 and the list goes round to 0. This rule must match the way AdvanceAfterEnd
// and OnPlayerState move the selection, or the entry offered would not be the one that becomes
// current.
int CPlayerSession::NextIndex() const {
    const int count = m_model.EntryCount();
    if (m_model.SelectedIndex() != m_model.CurrentIndex() || count == 0) {
        return m_model.SelectedIndex();
    }
    return m_model.CurrentIndex() + 1 < count ? m_model.CurrentIndex() + 1 : 0;
}

void CPlayerSession::OfferNext() {
    if (!m_engine || m_model.CurrentIndex() < 0) {
        return;
    }
    // Many list and selection signals lead here, so the path is compared with the last one
    // offered, and the engine hears only of a real change. An empty list gives an empty path.
    const QByteArray path = m_model.PathOf(NextIndex());
    if (path == m_offeredPath) {
        return;
    }
    m_offeredPath = path;
    // The tag goes up with each offer, a null one included, so a report about an earlier offer no
    // longer matches in OnInputFollows.
    m_engine->OfferNext(path.isEmpty() ? nullptr : &path, ++m_offerTag);
}

// Only takes note of what the engine does. The entry becomes the current track in OnPlayerState,
// when the end of the present one is reported.
void CPlayerSession::OnInputFollows(uint32_t tag) {
    // Only the last offer, still the entry next in the list, is taken as the current track; an
    // older one that the engine took is closed at its end and the list goes on as ever.
    m_followsOn = tag == m_offerTag && !m_offeredPath.isEmpty() &&
                  m_model.PathOf(NextIndex()) == m_offeredPath &&
                  m_model.Mode() != CPlayerModel::Stopped;
}

void CPlayerSession::PlaySelected() {
    if (!m_engine) {
        return;
    }
    // A pause is resumed before the selection is looked at, so an entry selected meanwhile does
    // not replace the paused track.
    if (m_model.Mode() == CPlayerModel::PausedByUser) {
        m_engine->Play();
        return;
    }
    const int state = m_model.EngineState();
    if (state == VOX_STATE_STOPPED || state == VOX_STATE_PLAYING || state == VOX_STATE_EOF) {
        PlayNewRound();
    }
}

void CPlayerSession::PlayNewRound() {
    // A track the user asked for starts a new round of the list.
    m_failedOpens = 0;
    if (OpenSelected()) {
        m_model.SetMode(CPlayerModel::Playing);
        // Sent right behind the open request; OnInputState sends Play again once the input is
        // reported open.
        m_engine->Play();
    }
}

void CPlayerSession::Pause() {
    const int state = m_model.EngineState();
    if (m_engine && state >= VOX_STATE_STOPPED && state <= VOX_STATE_EOF) {
        m_engine->Pause();
        // This mode, unlike Stopped, keeps Next and Previous working and makes the next
        // PlaySelected a resume.
        m_model.SetMode(CPlayerModel::PausedByUser);
    }
}

void CPlayerSession::Stop() {
    const int state = m_model.EngineState();
    if (!m_engine || (state != VOX_STATE_PLAYING && state != VOX_STATE_PAUSED)) {
        return;
    }
    // The mode must change before the engine is told to stop: its stopped report leads to
    // AdvanceAfterEnd, which would go on to the next entry if the mode still said playing.
    m_model.SetMode(CPlayerModel::Stopped);
    m_engine->Stop();
    m_engine->CloseInput();
    emit LyricsIdle();
    // The position and time are set back here, without waiting for a report from the engine.
    m_position = 0;
    emit PositionChanged(0);
    m_timeText = QStringLiteral("00:00");
    emit TimeChanged(m_timeText);
    emit PlaybackChanged();
}

void CPlayerSession::Next() {
    MoveAndPlay(&CPlayerModel::SelectNext);
}

void CPlayerSession::Previous() {
    MoveAndPlay(&CPlayerModel::SelectPrevious);
}

void CPlayerSession::MoveAndPlay(void (CPlayerModel::*select)()) {
    if (!m_engine || m_model.Mode() == CPlayerModel::Stopped) {
        return;
    }
    (m_model.*select)();
    // Sent even when the selection did not move, as with Previous on the first entry, which is
    // then opened again from its start.
    emit SelectionChanged(m_model.SelectedIndex());
    PlayNewRound();
}

// Counts as well as asks, so it must be called just once for each stopped report. With three
// entries that all fail to open, the calls count 1, 2 and 3, and the third returns true. A track
// that did open has cleared m_awaitingOpen, and the count goes back to 0.
bool CPlayerSession::EveryEntryFailed() {
    if (!m_awaitingOpen) {
        // The track before played: a new round begins.
        m_failedOpens = 0;
        return false;
    }
    m_awaitingOpen = false;
    return ++m_failedOpens >= m_model.EntryCount();
}

void CPlayerSession::AdvanceAfterEnd() {
    if (!m_engine || m_model.Mode() == CPlayerModel::Stopped) {
        return;
    }
    // A list of files that all fail to open would otherwise be tried round and round for ever.
    if (EveryEntryFailed()) {
        m_failedOpens = 0;
        m_model.SetMode(CPlayerModel::Stopped);
        emit LyricsIdle();
        emit PlaybackChanged();
        return;
    }
    // An entry the user selected during playback plays next; else the one after the current.
    if (m_model.SelectedIndex() == m_model.CurrentIndex()) {
        m_model.SelectNext();
        emit SelectionChanged(m_model.SelectedIndex());
    }
    // PlayNewRound would not do here: it sets the count of failed opens to 0, and a list in which
    // no file opens would never come to its end.
    if (OpenSelected()) {
        m_engine->Play();
    }
}

void CPlayerSession::SeekTo(qint64 tenths) {
    if (m_engine && m_duration > 0) {
        // In a track of 1800 tenths, 2000 becomes 1800 and -5 becomes 0. Before the duration is
        // known nothing is sent.
        const qint64 offset = std::clamp<qint64>(tenths, 0, m_duration);
        m_engine->Seek(static_cast<uint32_t>(offset), static_cast<uint32_t>(m_duration));
        emit Seeked(offset);
    }
}

void CPlayerSession::HoldPosition(int tenths) {
    if (!m_engine) {
        return;
    }
    // The flag is set at the first hold and stays set, so later holds send no Play. From then on
    // OnPlayerState no longer stores a paused report as the engine's state.
    if (!m_model.SeekUsed()) {
        m_model.SetSeekUsed();
        m_engine->Play();
    }
    // Before the duration is known the share of the track reads 0 %.
    const unsigned percent = m_duration > 0 ? unsigned(tenths) * 100u / unsigned(m_duration) : 0u;
    m_dragging = true;
    // 754 tenths in a track of 3000 are shown as 01:15 and 25 %: 754 / 600 is 1, 75 % 60 is 15,
    // and 75400 / 3000 is 25.
    emit DragShown(
        QString::asprintf("%02d:%02d  [%3u%% ]", tenths / 600, (tenths / 10) % 60, percent));
}

void CPlayerSession::ReleasePosition(int tenths) {
    if (!m_engine) {
        return;
    }
    if (m_duration > 0) {
        m_engine->Seek(static_cast<uint32_t>(tenths), static_cast<uint32_t>(m_duration));
        emit Seeked(tenths);
    }
    // Cleared even when the duration is unknown and no seek was sent, or the thumb would count as
    // held for ever.
    m_dragging = false;
}

void CPlayerSession::SetVolume(int level) {
    if (!m_engine) {
        return;
    }
    m_volume = std::clamp(level, 0, 100);
    // The arguments are the balance, the equalizer's level and the master level, in this order.
    // SetVolume, SetLevel and SetBalance each fill in their own and leave the other two unchanged.
    m_engine->SetOutputVolume(VOX_LEVEL_UNCHANGED, VOX_LEVEL_UNCHANGED,
                              static_cast<uint8_t>(m_volume));
    emit VolumeChanged(m_volume);
}

// The engine's reports.

void CPlayerSession::OnPlayerState(int state) {
    if (state == VOX_STATE_STOPPED || state == VOX_STATE_PLAYING || state == VOX_STATE_EOF ||
        (state == VOX_STATE_PAUSED && !m_model.SeekUsed())) {
        m_model.SetEngineState(state);
    }
    if (state == VOX_STATE_STOPPED) {
        AdvanceAfterEnd();
    } else if (state == VOX_STATE_EOF && m_engine && m_followsOn) {
        // The engine went on into the offered entry without a gap: it is the current track now.
        m_followsOn = false;
        // The offer is used up. In a list of one entry the same path follows again, and OfferNext
        // would take it for already offered if it were still kept here.
        m_offeredPath.clear();
        if (m_model.SelectedIndex() == m_model.CurrentIndex()) {
            m_model.SelectNext();
            emit SelectionChanged(m_model.SelectedIndex());
        }
        TakeSelected();
    } else if (state == VOX_STATE_EOF && m_engine) {
        // No entry is chosen at this point; without an offer taken up, that waits for a stopped
        // report and AdvanceAfterEnd.
        m_engine->CloseInput();
        m_engine->OpenInput(nullptr);
    }
    // Sent after the changes above, so a listener that asks the model finds the next track already
    // current.
    emit EngineStateReported(state);
    emit PlaybackChanged();
}

void CPlayerSession::OnInputState(int state) {
    if (state == VOX_INPUT_OPEN && m_engine) {
        // The file did open, so it must not count as failed when it stops later.
        m_awaitingOpen = false;
        m_failedOpens = 0;
        m_engine->Play();
        m_offeredPath.clear(); // an open drops the engine's offer
        OfferNext();
    }
    emit InputOpenChanged(state != VOX_INPUT_CLOSED);
}

QString CPlayerSession::CurrentLinePlainText() const {
    return FromAnsi(lyrics::LineText(m_lineText));
}

void CPlayerSession::TakePosition(uint32_t tenths) {
    m_position = static_cast<int>(tenths);
    emit PositionChanged(m_position);
    FollowLines();
}

void CPlayerSession::FollowLines() {
    if (!m_lyricsLoaded) {
        m_lineStatus = NoLyrics;
        return;
    }
    // With an offset of 500 ms, position 100 is looked up as 95, and each line comes half a second
    // later.
    const CLineFollower::Decision decision = m_follower.OnPlayPosition(LyricsTenths(m_position));
    m_lineStatus =
        QString::fromLatin1(decision.status.data(), static_cast<qsizetype>(decision.status.size()));
    if (decision.show) {
        ShowLine(*decision.show);
    }
}

void CPlayerSession::OnTimecode(int minutes, int seconds) {
    const QString text = QString::asprintf("%02d:%02d", minutes, seconds);
    // Most reports fall within the same second: the time area is drawn again only when it moves.
    if (text != m_timeText) {
        m_timeText = text;
        emit TimeChanged(m_timeText);
    }
}

void CPlayerSession::OnInputDuration(uint32_t seconds) {
    // Kept in tenths: 215 seconds become 2150. The engine gets the same number as its range, so
    // that positions and duration share one unit.
    m_duration = static_cast<int>(seconds * 10);
    if (m_engine) {
        m_engine->SetPositionRange(static_cast<uint32_t>(m_duration));
    }
    emit DurationChanged(m_duration);
}

void CPlayerSession::OnStreamInfo(uint32_t frequency, int bitrate, int channels) {
    emit StreamInfoChanged(
        QStringLiteral("[음질] %1kbps. %2Hz. %3")
            .arg(bitrate)
            .arg(frequency)
            .arg(channels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo")));
}

// The playlist.

void CPlayerSession::Select(int i) {
    // An index outside the list leaves the selection as it was, and like a repeated one it sends
    // no signal.
    const int before = m_model.SelectedIndex();
    m_model.Select(i);
    if (m_model.SelectedIndex() != before) {
        emit SelectionChanged(m_model.SelectedIndex());
    }
}

CPlayerSession::Added CPlayerSession::AddFiles(const QList<QByteArray>& paths) {
    Added added;
    std::vector<CPlaylistEntry> taken;
    for (const QByteArray& path : paths) {
        if (!IsMpegAudioName(path)) {
            continue;
        }
        // For /music/a.mp3 the last slash is at 6, and the name starts at 7. Without a slash
        // lastIndexOf gives -1, and the whole path is the name.
        CPlaylistEntry entry{path.mid(path.lastIndexOf('/') + 1), path};
        if (CPlaylistFile::Fits(entry)) {
            taken.push_back(std::move(entry));
        } else {
            added.tooLong.append(path);
        }
    }
    if (taken.empty()) {
        return added;
    }
    // Taken before the append: with five entries in the list, the first new one gets index 5.
    added.first = m_model.EntryCount();
    m_model.Playlist().Append(std::move(taken));
    Select(added.first);
    return added;
}

CPlayerSession::Added CPlayerSession::TakeFiles(const QList<QByteArray>& paths) {
    Added added = AddFiles(paths);
    if (added.first >= 0) {
        PlaySelected();
    }
    return added;
}

QString CPlayerSession::RefusalText(const QList<QByteArray>& tooLong) {
    QString text = QStringLiteral("경로가 너무 길어 재생 목록에 넣지 않았습니다:");
    for (const QByteArray& path : tooLong) {
        // The start of the path is enough to know it by.
        text +=
            '\n' + ShownLocalPath(path.left(120)) + QStringLiteral("… (%1바이트)").arg(path.size());
    }
    return text;
}

void CPlayerSession::AddTrack(const QByteArray& name, const QByteArray& path) {
    m_model.AddTrack(name, path);
}

void CPlayerSession::RemoveSelected() {
    if (m_model.RemoveSelected()) {
        // Sent even when the number stays the same, since another entry stands there now: removing
        // entry 1 of four leaves 1 selected.
        emit SelectionChanged(m_model.SelectedIndex());
    }
}

void CPlayerSession::ClearPlaylist() {
    m_model.Clear();
}

void CPlayerSession::ExchangeEntries(int a, int b) {
    m_model.Playlist().Exchange(a, b);
}

// The equalizer.

QString CPlayerSession::PresetName() const {
    return QString::fromLatin1(EqualizerPresets[size_t(m_equalizer.eqset)].name);
}

void CPlayerSession::SetLevel(int level) {
    m_equalizer.level = level;
    if (m_commands) {
        m_commands->SetOutputVolume(VOX_LEVEL_UNCHANGED, static_cast<uint8_t>(level),
                                    VOX_LEVEL_UNCHANGED);
    }
    emit EqualizerChanged();
}

void CPlayerSession::SetBalance(int balance) {
    m_equalizer.balance = balance;
    if (m_commands) {
        m_commands->SetOutputVolume(static_cast<uint8_t>(balance), VOX_LEVEL_UNCHANGED,
                                    VOX_LEVEL_UNCHANGED);
    }
    emit EqualizerChanged();
}

void CPlayerSession::StepPreset(int step) {
    // In C++ the remainder keeps its sign, so a step of -1 from preset 0 gives -1; adding the
    // count before the outer remainder turns that into the last preset. The inner remainder does
    // the same service for steps longer than the table.
    SetPreset((m_equalizer.eqset + step % EqualizerPresetCount + EqualizerPresetCount) %
              EqualizerPresetCount);
}

// The number must be from 0 to EqualizerPresetCount - 1: it is stored as given and used as an
// index into the presets by SendBands and PresetName.
void CPlayerSession::SetPreset(int number) {
    m_equalizer.eqset = number;
    SendBands();
    emit EqualizerChanged();
}

void CPlayerSession::SendBands() {
    // The equalizer is always on; both channels get the same curve.
    const CEqualizerPreset& preset = EqualizerPresets[size_t(m_equalizer.eqset)];
    // The first 32 bytes are one channel and the last 32 the other: band 5 goes to bytes 5 and 37.
    int8_t bytes[64];
    for (size_t i = 0; i < 32; ++i) {
        bytes[i] = preset.bands[i];
        bytes[32 + i] = preset.bands[i];
    }
    if (m_commands) {
        m_commands->SetEqualizer(bytes);
    }
}

// The lyrics.

void CPlayerSession::MoveLyrics(int ms) {
    if (!m_lyricsLoaded) {
        return;
    }
    m_offsetMs =
        std::clamp(m_offsetMs + ms, -CLyricsOffsets::MaxOffsetMs, int(CLyricsOffsets::MaxOffsetMs));
    // A failed write is only reported; the new offset still holds for the song that is loaded.
    if (!m_offsets.Set(m_lyricsSong, m_offsetMs)) {
        std::fprintf(stderr, "VOXLIRO: the lyrics offsets could not be written\n");
    }
    emit LyricsOffsetChanged(m_offsetMs);
    // Looks the last position up again with the new offset, so the line changes at once and not at
    // the next report.
    FollowLines();
}

bool CPlayerSession::LoadLyrics(const QByteArray& path) {
    m_lyricsSong = path;
    m_offsetMs = m_offsets.OffsetMs(path);
    // The old line and follower go before anything is read, so a song without lyrics does not keep
    // the line of the song before.
    m_lineText.clear();
    m_follower = CLineFollower();
    lyrics::CTimedLyrics timed = lyrics::LoadTimedLyrics(path.toStdString());
    lyrics::CLyricsDocument document{std::move(timed.header), {}, std::move(timed.exact)};
    if (timed.source == lyrics::LyricsSource::None) {
        m_model.SetLyrics(std::move(document));
        m_lyricsLoaded = false;
        return false;
    }
    document.lines = std::move(timed.lines);
    m_model.SetLyrics(std::move(document));
    // The document has been moved into the model, so the starts are taken from there.
    m_follower = CLineFollower(StartsOf(m_model.Lyrics().lines), m_lead);
    // Set before ShowLine, because CurrentSyncLine gives null without it, and a listener of
    // LineChanged may ask for the line.
    m_lyricsLoaded = true;
    // The first line at once, before the song reaches it.
    ShowLine(0);
    return true;
}

// The pointer leads into the model's lyrics and must not be kept beyond the next LoadLyrics, which
// replaces them.
const lyrics::CSyncLine* CPlayerSession::CurrentSyncLine() const {
    const std::size_t k = m_follower.Index();
    const auto& lines = m_model.Lyrics().lines;
    return m_lyricsLoaded && k < lines.size() ? &lines[k] : nullptr;
}

// The time is the lyrics' own, without the song's offset, so it is to be compared with LyricsMs
// and not with HeardMs.
std::optional<std::int64_t> CPlayerSession::NextLineStartMs() const {
    const std::size_t next = m_follower.Index() + 1;
    const auto& lines = m_model.Lyrics().lines;
    if (!m_lyricsLoaded || next >= lines.size() || !lines[next].start) {
        return std::nullopt;
    }
    return lines[next].start->Ms();
}

std::int64_t CPlayerSession::HeardMs() const {
    return m_engine ? m_engine->Session().HeardMs() : 0;
}

// The follower and the text are both set before the signal, so a listener reads the new line. A k
// past the end, such as 0 for lyrics without lines, gives an empty text.
void CPlayerSession::ShowLine(std::size_t k) {
    m_follower.MoveTo(k);
    const std::vector<lyrics::CSyncLine>& lines = m_model.Lyrics().lines;
    m_lineText = k < lines.size() ? lines[k].text : std::string();
    emit LineChanged(k);
}

// Beyond playback.

bool CPlayerSession::StartEditor() {
    if (m_model.PathOf(m_model.SelectedIndex()).isEmpty()) {
        return false;
    }
    // Stop leaves the model's current path in place, so the track can still be named below.
    Stop();
    // The track that played last; an entry never played yet is opened as the selected one.
    QByteArray track = m_model.CurrentPath();
    if (track.isEmpty()) {
        track = m_model.PathOf(m_model.SelectedIndex());
    }
    return CShellActions::StartProgram(QFile::encodeName(EditorProgram(m_playerFolder)), {track},
                                       QFile::encodeName(m_playerFolder));
}

QUrl CPlayerSession::HomePage() {
    const CSettingsStore settings(SettingsKey, SettingsApplication);
    const QString value =
        settings.Value(QStringLiteral("Settings"), QStringLiteral("HomePage")).toString().trimmed();
    // A value of blanks alone has been trimmed to nothing and counts as not set; fromUserInput
    // also takes an address typed without its scheme.
    return value.isEmpty() ? CShellActions::BundledPage(QStringLiteral(":/player/home.html"),
                                                        QStringLiteral("player-home.html"))
                           : QUrl::fromUserInput(value);
}
