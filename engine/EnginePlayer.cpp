#include "engine/EnginePlayer.h"

#include "engine/FeedbackHost.h"
#include "engine/FrameFeed.h"
#include "engine/ManualClock.h"
#include "engine/Output.h"
#include "engine/TimeStretch.h"

#include <algorithm>
#include <cstdio>
#include <pthread.h>

namespace vox {

namespace {

// About 186 ms at 44.1 kHz: deep enough for any device buffer, short enough that an equalizer
// change is heard at once.
constexpr size_t kRingFrames = 8192;
// Unthrottled, nothing is heard and the output takes the frames on the engine's thread as they are
// decoded: the depth is a few milliseconds of decoding, long decoder calls with the commands and
// positions looked at every half depth.
constexpr size_t kUnthrottledRingFrames = 65536;
// Spectrum blocks a tenth of a second heard: 20 a second, every other one on a tenth, where a
// position report falls due too, so that one wake-up serves both. Each block is a picture drawn
// on the window thread: more of them cost both threads a wake-up each.
constexpr int64_t kBlocksPerTenth = 2;
// How early the silent output's next block may be handed over, to share a wake-up with what else
// is due: within a spectrum block's step, so that the frames the spectrum looks back on (the
// ring's history behind what was handed over) still reach the heard position.
constexpr auto kServeAhead = std::chrono::milliseconds(50);
// On the test clock heard time does not follow the wall clock: the thread looks this often.
constexpr auto kManualLook = std::chrono::milliseconds(20);
constexpr size_t kBlockFrames = 512;
// Frames decoded at a time for the time stretch: about 23 ms, so a slow stream starts at once.
constexpr size_t kStretchChunkFrames = 1024;
// An output lost this often without a second of sound in between fails for good (a disk output
// on a full disk, a device that cannot run): the song plays on silently instead.
constexpr int kOutputLosses = 3;

} // namespace

CEnginePlayer::CEnginePlayer(SEngineOptions options, FNotify notify, VoxPlayer* handle)
    : m_options(std::move(options)), m_notify(std::move(notify)) {
    const bool unthrottled =
        m_options.output == EOutputKind::Null && m_options.clock == EClockKind::Unthrottled;
    m_depth = unthrottled ? kUnthrottledRingFrames : kRingFrames;
    m_feed = std::make_unique<CFrameFeed>(m_depth, [this] {
        std::lock_guard lock(m_mutex);
        m_wake = true;
        m_cv.notify_one();
    });
    m_feedback = std::make_unique<CFeedbackHost>(handle);
    m_block.resize(kBlockFrames * 2);
    if (m_options.output == EOutputKind::Null && m_options.clock == EClockKind::Manual) {
        m_clockId = CManualClock::Instance().AddEngine([this] { return m_pending.load() == 0; });
    }
    m_thread = std::thread([this] {
        pthread_setname_np(pthread_self(), "vox-engine"); // named for a look at the threads
        Run();
        if (m_destroy) {
            // Deleted from inside a notification: nothing of this object is touched after.
            auto destroy = std::move(m_destroy);
            m_thread.detach();
            destroy();
        }
    });
}

CEnginePlayer::~CEnginePlayer() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_cv.notify_one();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_clockId) {
        CManualClock::Instance().Remove(m_clockId);
    }
}

void CEnginePlayer::DestroyFromEngineThread(std::function<void()> destroy) {
    std::lock_guard lock(m_mutex);
    m_destroy = std::move(destroy);
    m_quit = true;
}

void CEnginePlayer::Send(SCommand command) {
    ++m_pending;
    if (command.code == VOX_CMD_SEEK && command.seekMs >= 0) {
        m_pendingSeekMs = command.seekMs;
        ++m_pendingSeeks;
    }
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(command));
    m_cv.notify_one();
}

int64_t CEnginePlayer::HeardMs() {
    if (m_pendingSeeks.load() > 0) {
        return m_pendingSeekMs.load(); // the engine clamps it to the length when it gets to it
    }
    return PositionMs();
}

int64_t CEnginePlayer::PositionMs() {
    const long rate = m_rate.load();
    if (rate <= 0) {
        return 0;
    }
    const int64_t length = m_lengthMs.load();
    const int64_t heard = m_feed->HeardFrame();
    if (m_state.load() == VOX_STATE_EOF || heard >= m_lengthFrames.load() || m_feed->EndHeard()) {
        return length;
    }
    // The length itself means "played to the end": it is reached only there.
    return std::clamp<int64_t>(heard * 1000 / rate, 0, std::max<int64_t>(0, length - 1));
}

void CEnginePlayer::Run() {
    Notify(VoxNotification{VOX_NOTIFY_READY, {}});
    bool decoding = false; // the decoder stopped with room left, to look at the commands
    for (;;) {
        // Asleep until a command, the output (room for the decoder, the stream drained), or the
        // next thing due while playing: nothing wakes the thread on a fixed tick.
        if (!decoding) {
            ServeAhead();
        }
        const std::optional<Clock::time_point> due = decoding ? std::nullopt : NextDue();
        std::unique_lock lock(m_mutex);
        auto ready = [&] { return m_quit || m_wake || !m_queue.empty(); };
        if (due) {
            m_cv.wait_until(lock, *due, ready);
        } else if (!decoding) {
            m_cv.wait(lock, ready);
        }
        if (m_quit) {
            break;
        }
        m_wake = false;
        std::deque<SCommand> commands;
        commands.swap(m_queue);
        lock.unlock();
        for (SCommand& command : commands) {
            Handle(command);
            if (command.code == VOX_CMD_SEEK && command.seekMs >= 0) {
                --m_pendingSeeks;
            }
            --m_pending;
        }
        if (m_clockId) {
            CManualClock::Instance().Changed();
        }
        decoding = Pump();
        Tick();
    }
    m_feed->SetPaused(true); // a device still running fades out while it closes
    m_feedback.reset();
    m_output.reset();
    m_source.reset();
}

void CEnginePlayer::ServeAhead() {
    const auto serve = m_output ? m_output->ServeDue() : std::nullopt;
    if (!serve) {
        return;
    }
    const std::optional<Clock::time_point> other = NextDue(false);
    if (other && *serve <= *other && *serve - Clock::now() <= kServeAhead) {
        // The room it makes wakes the decoder at once, on this thread: no sleep in between.
        m_output->ServeAhead();
    }
}

std::optional<CEnginePlayer::Clock::time_point> CEnginePlayer::NextDue(bool output) {
    if (!m_source || m_state.load() != VOX_STATE_PLAYING) {
        return std::nullopt;
    }
    Clock::time_point due = m_positionDue;
    if (m_feedback->Feeding()) {
        due = std::min(due, m_feedbackDue);
    }
    if (const auto end = m_feed->EndHeardAt()) {
        due = std::min(due, *end);
    }
    if (const auto serve = m_output && output ? m_output->ServeDue() : std::nullopt) {
        due = std::min(due, *serve);
    }
    if (m_following) {
        const int64_t left = std::max<int64_t>(0, m_join - m_feed->HeardFrame());
        due = std::min(due,
                       Clock::now() + std::chrono::microseconds(left * 1000000 / m_source->Rate()));
    }
    return due;
}

void CEnginePlayer::Handle(SCommand& command) {
    switch (command.code) {
    case VOX_CMD_PLAY:
        Play();
        break;
    case VOX_CMD_PAUSE:
        Pause();
        break;
    case VOX_CMD_STOP:
        Stop();
        break;
    case VOX_CMD_SEEK:
        if (command.seekMs >= 0) {
            SeekMs(command.seekMs);
        } else if (m_source && command.values[1] > 0) {
            const uint64_t offset = std::min(command.values[0], command.values[1]);
            SeekMs(static_cast<int64_t>(offset * SpanMs() / command.values[1]));
        }
        break;
    case VOX_CMD_INPUT_OPEN:
        OpenInput(command);
        break;
    case VOX_CMD_INPUT_CLOSE:
        CloseInput(true);
        break;
    case kCommandSpeed:
        SetSpeed(command.values[0]);
        break;
    case VOX_CMD_POSITION_RANGE:
        m_range = command.values[0];
        break;
    case VOX_CMD_REPLAY_GAIN:
        SetReplayGainMode(command.values[0]);
        break;
    case VOX_CMD_INPUT_NEXT:
        m_nextPath = command.text;
        m_nextTag = command.values[0];
        break;
    case VOX_CMD_OUTPUT_VOLUME:
        SetVolume(command.values);
        break;
    case VOX_CMD_GET_OUTPUT_VOLUME:
        NotifyLevel(VOX_NOTIFY_OUTPUT_BALANCE, m_levels.balance);
        NotifyLevel(VOX_NOTIFY_OUTPUT_PCM_LEVEL, m_levels.pcm);
        NotifyLevel(VOX_NOTIFY_OUTPUT_MASTER_LEVEL, m_levels.master);
        break;
    case VOX_CMD_EQUALIZER:
        SetEqualizer(command.bands);
        break;
    case VOX_CMD_GET_EQUALIZER:
        NotifyEqualizer();
        break;
    case VOX_CMD_FEEDBACK_ENABLE:
        m_feedback->SetEnabled(command.values[0] != 0);
        break;
    case VOX_CMD_FEEDBACK_GAIN:
        m_feedback->SetGain(command.values[0]);
        break;
    case VOX_CMD_ENVIRONMENT:
        if (command.text) {
            m_feedback->SetEnvironment(*command.text, command.pointer);
        }
        break;
    case VOX_CMD_FEEDBACK_MODULE:
        if (command.text) {
            m_feedback->Register(*command.text);
        }
        break;
    case VOX_CMD_FEEDBACK_HANDLER:
        if (command.text) {
            m_feedback->SelectHandler(*command.text);
        }
        break;
    case VOX_CMD_FEEDBACK_START:
        m_feedback->StartFeeding();
        break;
    default:
        break;
    }
}

void CEnginePlayer::Play() {
    // At the end there is nothing left to play from the current position: a seek comes first.
    if (!m_source || m_state.load() == VOX_STATE_EOF) {
        return;
    }
    EnsureOutput();
    m_output->Resume();
    m_feed->SetPaused(false);
    m_feedback->Started();
    SetState(VOX_STATE_PLAYING);
}

void CEnginePlayer::Pause() {
    if (m_state.load() != VOX_STATE_PLAYING) {
        return;
    }
    m_feed->SetPaused(true);
    m_feedback->Stopped();
    SetState(VOX_STATE_PAUSED);
    if (DropQueued()) {
        // What the device dropped was never heard: play resumes where the sound stopped.
        SeekFrame(m_feed->HeardFrame());
    }
}

bool CEnginePlayer::DropQueued() {
    return m_output && m_output->Drop();
}

void CEnginePlayer::Stop() {
    m_feed->SetPaused(true);
    m_feedback->Stopped();
    SetState(VOX_STATE_STOPPED);
    if (m_source) {
        SeekMs(0);
    }
}

void CEnginePlayer::SeekMs(int64_t ms) {
    if (!m_source) {
        return;
    }
    const long rate = m_source->Rate();
    ms = std::clamp<int64_t>(ms, 0, m_lengthMs.load());
    // Frames from milliseconds round up, milliseconds from frames round down: the heard
    // position after the seek is exactly the target.
    SeekFrame((ms * rate + 999) / 1000);
}

void CEnginePlayer::SeekFrame(int64_t frame) {
    DropQueued();
    DropFollowing();
    frame = std::min(frame, m_source->LengthFrames());
    m_source->Seek(frame);
    m_feed->Reset(frame, m_stretch ? m_stretch->Tempo() : 1.0);
    if (m_stretch) {
        m_stretch->Clear();
        m_stretchFinished = false;
    }
    m_decoderDone = false;
    m_nextBlockMs = -1;
    if (m_state.load() == VOX_STATE_EOF) {
        m_feed->SetPaused(true);
        SetState(VOX_STATE_PAUSED);
    }
    if (m_output && m_state.load() == VOX_STATE_PLAYING) {
        m_output->Resume();
    }
    NotifyPosition();
}

void CEnginePlayer::SetSpeed(uint32_t percent) {
    if (percent == m_speed) {
        return;
    }
    m_speed = percent;
    m_stretch.reset();
    if (!m_source) {
        return;
    }
    if (m_speed != 100) {
        m_stretch = std::make_unique<CTimeStretch>(m_source->Rate(), m_speed / 100.0);
    }
    // What is queued was made at the old speed: the stream starts again where it is heard.
    if (m_state.load() != VOX_STATE_EOF) {
        DropQueued();
        SeekFrame(m_feed->HeardFrame());
    }
}

void CEnginePlayer::OpenInput(SCommand& command) {
    std::unique_ptr<CMpegSource> source = std::move(command.source);
    const bool wanted = source || command.text;
    if (!source && command.text) {
        source = CMpegSource::Open(*command.text);
    }
    if (!source) {
        const bool wasOpen = m_source != nullptr;
        const int before = m_state.load();
        CloseInput(true);
        if (wanted) {
            // A failed open is reported even when nothing changed, so that a player moves on.
            if (!wasOpen) {
                NotifyState(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_CLOSED);
            }
            if (before == VOX_STATE_STOPPED) {
                NotifyState(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED);
            }
        }
        return;
    }
    const int previous = m_state.load();
    DropQueued(); // the song before is not heard on to the end of the device's queue
    DropFollowing();
    m_nextPath.reset();
    ApplySourceSettings(*source);
    TakeSource(std::move(source));
    m_feed->SetPaused(previous != VOX_STATE_PLAYING);
    m_stretch.reset();
    if (m_speed != 100) {
        m_stretch = std::make_unique<CTimeStretch>(m_source->Rate(), m_speed / 100.0);
    }
    m_stretchFinished = false;
    m_feed->Reset(0, m_stretch ? m_stretch->Tempo() : 1.0);
    m_decoderDone = false;
    m_nextBlockMs = -1;
    if (m_outputRate != m_source->Rate()) {
        m_output.reset();
        m_outputRate = 0;
    }
    if (previous == VOX_STATE_PLAYING) {
        EnsureOutput();
        m_output->Resume();
    } else if (previous == VOX_STATE_EOF) {
        SetState(VOX_STATE_STOPPED);
    }
    NotifyInput();
}

void CEnginePlayer::TakeSource(std::unique_ptr<CMpegSource> source) {
    m_source = std::move(source);
    m_rate = m_source->Rate();
    m_lengthMs = m_source->LengthMs();
    m_lengthFrames = m_source->LengthFrames();
    m_durationSeconds = static_cast<uint32_t>(m_lengthMs.load() / 1000);
    m_range = m_durationSeconds * 10;
}

void CEnginePlayer::CloseInput(bool report) {
    if (!m_source) {
        if (m_state.load() != VOX_STATE_STOPPED) {
            SetState(VOX_STATE_STOPPED);
        }
        return;
    }
    m_feed->SetPaused(true);
    m_feedback->Stopped();
    m_output.reset();
    m_outputRate = 0;
    DropFollowing();
    m_nextPath.reset();
    m_source.reset();
    m_stretch.reset();
    m_feed->Reset(0);
    m_rate = 0;
    m_lengthMs = 0;
    m_lengthFrames = 0;
    m_range = 0;
    m_durationSeconds = 0;
    if (report) {
        NotifyState(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_CLOSED);
    }
    SetState(VOX_STATE_STOPPED);
}

void CEnginePlayer::SetVolume(const uint32_t values[3]) {
    auto field = [](uint32_t value) {
        return static_cast<uint8_t>(std::min<uint32_t>(value, 255));
    };
    m_levels.Set(field(values[0]), field(values[1]), field(values[2]));
    m_feed->SetGains(m_levels.LeftGain(), m_levels.RightGain());
    if (values[0] != VOX_LEVEL_UNCHANGED) {
        NotifyLevel(VOX_NOTIFY_OUTPUT_BALANCE, m_levels.balance);
    }
    if (values[1] != VOX_LEVEL_UNCHANGED) {
        NotifyLevel(VOX_NOTIFY_OUTPUT_PCM_LEVEL, m_levels.pcm);
    }
    if (values[2] != VOX_LEVEL_UNCHANGED) {
        NotifyLevel(VOX_NOTIFY_OUTPUT_MASTER_LEVEL, m_levels.master);
    }
}

void CEnginePlayer::SetEqualizer(const std::optional<SEqualizerBytes>& bands) {
    m_bands = bands;
    for (CMpegSource* source : {m_source.get(), m_following.get()}) {
        if (source) {
            source->SetEqualizer(m_bands ? EqualizerFactors(*m_bands).data() : nullptr);
        }
    }
}

void CEnginePlayer::ApplySourceSettings(CMpegSource& source) {
    source.SetEqualizer(m_bands ? EqualizerFactors(*m_bands).data() : nullptr);
    source.SetReplayGainMode(m_replayGainMode);
}

void CEnginePlayer::SetReplayGainMode(uint32_t mode) {
    using lyrics::EReplayGainMode;
    m_replayGainMode = mode == VOX_REPLAY_GAIN_OFF     ? EReplayGainMode::Off
                       : mode == VOX_REPLAY_GAIN_ALBUM ? EReplayGainMode::Album
                                                       : EReplayGainMode::Track;
    for (CMpegSource* source : {m_source.get(), m_following.get()}) {
        if (source) {
            source->SetReplayGainMode(m_replayGainMode);
        }
    }
}

void CEnginePlayer::EnsureOutput() {
    if (m_output && m_outputRate == m_source->Rate()) {
        return;
    }
    m_output.reset();
    m_outputRate = m_source->Rate();
    m_output = OpenOutput(m_options, *m_feed, m_outputRate);
}

void CEnginePlayer::OutputLost() {
    m_output.reset();
    const int64_t heard = m_feed->HeardFrame();
    if (heard - m_lostAtFrame >= m_outputRate) {
        m_outputLosses = 0;
    }
    m_lostAtFrame = heard;
    if (++m_outputLosses >= kOutputLosses && m_options.output != EOutputKind::Null) {
        std::fputs("libxaudio: the sound output keeps failing; playing on without sound\n", stderr);
        m_options.output = EOutputKind::Null;
        m_options.clock = EClockKind::Realtime;
    }
    EnsureOutput();
}

bool CEnginePlayer::Pump() {
    if (m_output) {
        m_output->Serve(); // a full ring may be waiting for it (paused, then played)
    }
    if (!m_source || m_decoderDone) {
        return false;
    }
    // Half a depth at a time: commands and positions are looked at in between, even when the
    // output takes frames as fast as they come and the ring never fills.
    size_t decoded = 0;
    while (decoded < m_depth / 2) {
        const std::span<float> region = m_feed->WriteRegion();
        if (region.empty()) {
            return false; // full: the output wakes the decoder once half the depth is free
        }
        const size_t frames = Decode(region);
        if (frames == 0) {
            m_decoderDone = true;
            m_feed->SetEndOfStream();
            return false;
        }
        m_feed->Commit(frames);
        if (m_output) {
            m_output->Serve();
        }
        decoded += frames;
        if (m_pending.load() > 0) {
            break;
        }
    }
    return true;
}

CMpegSource& CEnginePlayer::Decoding() {
    return m_following ? *m_following : *m_source;
}

bool CEnginePlayer::AttachFollowing() {
    if (!m_nextPath || m_following || m_stretch) {
        return false;
    }
    std::unique_ptr<CMpegSource> next = CMpegSource::Open(*m_nextPath);
    if (!next || next->Rate() != m_source->Rate()) {
        m_nextPath.reset(); // a song that cannot follow is opened as ever at the end
        return false;
    }
    ApplySourceSettings(*next);
    m_join = m_feed->WrittenFrame();
    m_following = std::move(next);
    return true;
}

void CEnginePlayer::DropFollowing() {
    m_following.reset();
}

void CEnginePlayer::FollowOn() {
    m_nextPath.reset(); // taken: the player offers what follows the new song
    VoxNotification follows{VOX_NOTIFY_INPUT_FOLLOWS, {}};
    follows.data.follows = m_nextTag;
    Notify(follows);
    // The end of the song as ever, with the next song's frames already playing behind it.
    m_state = VOX_STATE_EOF;
    NotifyPosition();
    NotifyState(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF);
    m_feed->Rebase(m_join);
    TakeSource(std::move(m_following));
    m_nextBlockMs = -1;
    m_lastPositionMs = -1;
    m_state = VOX_STATE_PLAYING;
    NotifyInput();
    NotifyState(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PLAYING);
}

size_t CEnginePlayer::Decode(std::span<float> region) {
    if (!m_stretch) {
        const size_t frames = Decoding().Read(region.data(), region.size() / 2);
        if (frames == 0 && AttachFollowing()) {
            return m_following->Read(region.data(), region.size() / 2);
        }
        return frames;
    }
    m_unstretched.resize(kStretchChunkFrames * 2);
    for (;;) {
        const size_t frames = m_stretch->Receive(region.data(), region.size() / 2);
        if (frames > 0 || m_stretchFinished) {
            return frames;
        }
        const size_t decoded = m_source->Read(m_unstretched.data(), kStretchChunkFrames);
        if (decoded == 0) {
            m_stretch->Finish();
            m_stretchFinished = true;
        } else {
            m_stretch->Put(m_unstretched.data(), decoded);
        }
    }
}

void CEnginePlayer::Tick() {
    if (!m_source || m_state.load() != VOX_STATE_PLAYING) {
        return;
    }
    if (m_output && m_output->Lost()) {
        OutputLost();
    }
    if (m_following && m_feed->HeardFrame() >= m_join) {
        FollowOn();
    }
    if (m_feed->EndHeard()) {
        EndOfStream();
        return;
    }
    // A position is reported when what it shows moves on (the offset in the range, or the
    // timecode's second), and the thread sleeps until the moment it will have.
    const int64_t heardMs = PositionMs();
    const auto now = Clock::now();
    if (m_lastPositionMs < 0 || OffsetOf(heardMs) != m_lastOffset ||
        heardMs / 1000 != m_lastPositionMs / 1000) {
        NotifyPosition();
    }
    m_positionDue = DueAt(now, heardMs, NextPositionChangeMs(heardMs));
    if (!m_feedback->Feeding()) {
        return;
    }
    if (m_nextBlockMs < 0) {
        m_nextBlockMs = NextBlockMs(heardMs); // a new stream: the first block a step in
    }
    if (heardMs >= m_nextBlockMs) {
        m_nextBlockMs = NextBlockMs(heardMs);
        m_feed->RecentFrames(m_block.data(), kBlockFrames);
        m_feedback->Feed(m_block.data(), kBlockFrames, m_source->Channels(),
                         static_cast<uint32_t>(m_source->Rate()), static_cast<uint32_t>(heardMs));
    }
    m_feedbackDue = DueAt(now, heardMs, m_nextBlockMs);
}

int64_t CEnginePlayer::NextBlockMs(int64_t heardMs) {
    const int64_t step = heardMs * kBlocksPerTenth / 100 + 1;
    return (step * 100 + kBlocksPerTenth - 1) / kBlocksPerTenth;
}

uint32_t CEnginePlayer::OffsetOf(int64_t ms) const {
    const uint32_t span = SpanMs();
    return span > 0
               ? static_cast<uint32_t>(std::min<uint64_t>(uint64_t(ms) * m_range / span, m_range))
               : 0;
}

int64_t CEnginePlayer::NextPositionChangeMs(int64_t heardMs) const {
    int64_t next = (heardMs / 1000 + 1) * 1000;
    const uint32_t span = SpanMs();
    const uint32_t offset = OffsetOf(heardMs);
    if (span > 0 && offset < m_range) {
        // The first millisecond whose offset is the next one.
        next =
            std::min<int64_t>(next, int64_t((uint64_t(offset + 1) * span + m_range - 1) / m_range));
    }
    return next;
}

CEnginePlayer::Clock::time_point CEnginePlayer::DueAt(Clock::time_point now, int64_t heardMs,
                                                      int64_t targetMs) const {
    if (m_clockId) {
        return now + kManualLook;
    }
    // Song time runs at the speed; a millisecond more, as the heard position is rounded down.
    const int64_t songMs = std::max<int64_t>(0, targetMs - heardMs);
    return now + std::chrono::microseconds(songMs * 100000 / std::max<uint32_t>(m_speed, 1) + 1000);
}

void CEnginePlayer::EndOfStream() {
    m_feed->SetPaused(true);
    m_feedback->Stopped();
    m_state = VOX_STATE_EOF;
    NotifyPosition();
    NotifyState(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF);
}

void CEnginePlayer::SetState(int state) {
    if (m_state.exchange(state) != state) {
        NotifyState(VOX_NOTIFY_PLAYER_STATE, static_cast<uint8_t>(state));
    }
}

uint32_t CEnginePlayer::SpanMs() const {
    return m_durationSeconds > 0 ? m_durationSeconds * 1000
                                 : static_cast<uint32_t>(m_lengthMs.load());
}

void CEnginePlayer::NotifyState(uint32_t code, uint8_t state) {
    VoxNotification notification{code, {}};
    notification.data.state = state;
    Notify(notification);
}

void CEnginePlayer::NotifyLevel(uint32_t code, uint8_t level) {
    VoxNotification notification{code, {}};
    notification.data.level = level;
    Notify(notification);
}

void CEnginePlayer::NotifyEqualizer() {
    VoxNotification notification{VOX_NOTIFY_EQUALIZER, {}};
    notification.data.equalizer.enabled = m_bands.has_value();
    if (m_bands) {
        std::copy(m_bands->begin(), m_bands->end(), notification.data.equalizer.bands);
    }
    Notify(notification);
}

void CEnginePlayer::NotifyPosition() {
    const int64_t ms = PositionMs();
    m_lastPositionMs = ms;
    m_lastOffset = OffsetOf(ms);
    VoxNotification position{VOX_NOTIFY_POSITION, {}};
    position.data.position.range = m_range;
    position.data.position.offset = m_lastOffset;
    Notify(position);
    VoxNotification timecode{VOX_NOTIFY_TIMECODE, {}};
    timecode.data.timecode.hours = static_cast<uint8_t>(std::min<int64_t>(ms / 3600000, 255));
    timecode.data.timecode.minutes = static_cast<uint8_t>(ms / 60000 % 60);
    timecode.data.timecode.seconds = static_cast<uint8_t>(ms / 1000 % 60);
    timecode.data.timecode.hundredths = static_cast<uint8_t>(ms / 10 % 100);
    Notify(timecode);
}

void CEnginePlayer::NotifyInput() {
    NotifyState(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_OPEN);
    VoxNotification duration{VOX_NOTIFY_INPUT_DURATION, {}};
    duration.data.duration = m_durationSeconds;
    Notify(duration);
    VoxNotification stream{VOX_NOTIFY_STREAM_INFO, {}};
    stream.data.stream.frequency = static_cast<uint32_t>(m_source->Rate());
    stream.data.stream.bitrate = static_cast<uint16_t>(std::min(m_source->BitrateKbps(), 65535));
    stream.data.stream.channels = static_cast<uint8_t>(m_source->Channels());
    Notify(stream);
    NotifyPosition();
}

void CEnginePlayer::Notify(const VoxNotification& notification) {
    if (m_notify && !m_destroy) {
        m_notify(notification);
    }
}

} // namespace vox
