// One player of the engine: a thread that carries out commands in order, decodes ahead into the
// frame feed, keeps the output running, and reports state and positions as notifications.
//
// States (VOX_STATE_* of vox_engine.h): stopped, playing, paused, end of stream. The end is
// reported once, when the last frame has been heard; closing the input (or opening another) then
// leads to stopped. An open that fails reports input closed and state stopped, so that a player
// moves on.
#pragma once

#include "engine/EngineOptions.h"
#include "engine/EqualizerCurve.h"
#include "engine/MpegSource.h"
#include "engine/OutputLevels.h"
#include "engine/vox_engine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace vox {

class CFeedbackHost;
class CFrameFeed;
class COutput;
class CTimeStretch;

// A command of the millisecond interface with no code of its own among the player's commands:
// playback speed in percent (values[0]), the pitch kept.
constexpr uint32_t kCommandSpeed = 0x10000 + 1;

struct SCommand {
    explicit SCommand(uint32_t commandCode = 0) : code(commandCode) {}

    uint32_t code;
    uint32_t values[3] = {};
    std::optional<std::string> text;
    std::optional<SEqualizerBytes> bands;
    void* pointer = nullptr;             // value of an environment entry
    int64_t seekMs = -1;                 // a seek in milliseconds instead of offset/range
    std::unique_ptr<CMpegSource> source; // an input already opened by the caller
};

class CEnginePlayer {
public:
    using FNotify = std::function<void(const VoxNotification&)>;

    CEnginePlayer(SEngineOptions options, FNotify notify, VoxPlayer* handle = nullptr);
    ~CEnginePlayer();
    CEnginePlayer(const CEnginePlayer&) = delete;
    CEnginePlayer& operator=(const CEnginePlayer&) = delete;

    void Send(SCommand command);

    // Any thread: the heard position in milliseconds (a pending seek's target as sent while it
    // waits), the length once the end has been heard, 0 without input.
    int64_t HeardMs();
    int State() const { return m_state.load(); }
    bool OnEngineThread() const { return std::this_thread::get_id() == m_thread.get_id(); }
    // Deletion asked for from inside a notification: `destroy` runs on the engine's thread once
    // it has wound down, and no notification follows.
    void DestroyFromEngineThread(std::function<void()> destroy);

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    // When the thread must look again while playing: the next position or feedback block due,
    // or the moment the end will have been heard. None while not playing.
    // `output`: with the moment the output must be served; else what else is due.
    std::optional<Clock::time_point> NextDue(bool output = true);
    // Serves the output ahead when its next moment comes before anything else wakes the thread.
    void ServeAhead();
    void Handle(SCommand& command);
    bool Pump(); // true when it stopped with room left in the ring
    void Tick();
    // The heard moment of the spectrum block after `heardMs`.
    static int64_t NextBlockMs(int64_t heardMs);
    uint32_t OffsetOf(int64_t ms) const; // in the position range
    // The first heard moment after `heardMs` at which a position report shows something new.
    int64_t NextPositionChangeMs(int64_t heardMs) const;
    // When the thread wakes for `targetMs`, heard at `heardMs` now.
    Clock::time_point DueAt(Clock::time_point now, int64_t heardMs, int64_t targetMs) const;

    void Play();
    void Pause();
    void Stop();
    void SeekMs(int64_t ms);
    void SeekFrame(int64_t frame);
    // Plays on at `percent` of the song's pace from the position heard now.
    void SetSpeed(uint32_t percent);
    // Fills the region with frames at the chosen speed; 0 at the end of the stream.
    size_t Decode(std::span<float> region);
    void OpenInput(SCommand& command);
    void CloseInput(bool report);
    void SetVolume(const uint32_t values[3]);
    void SetEqualizer(const std::optional<SEqualizerBytes>& bands);
    void SetReplayGainMode(uint32_t mode); // VOX_REPLAY_GAIN_*
    // The source to decode from: the following song once the current one has been decoded.
    CMpegSource& Decoding();
    // At the end of the current song's frames: opens the offered song to follow it; false when
    // there is none or it cannot follow without a break.
    bool AttachFollowing();
    void DropFollowing();
    // The join has been heard: the following song becomes the input.
    void FollowOn();
    void ApplySourceSettings(CMpegSource& source);
    // Makes `source` the input: its rate, length and range.
    void TakeSource(std::unique_ptr<CMpegSource> source);
    void EnsureOutput();
    // The device drops what it queued and falls silent until resumed; false when the output
    // keeps no queue (then nothing changed).
    bool DropQueued();
    void OutputLost();
    void EndOfStream();

    void SetState(int state);
    void NotifyState(uint32_t code, uint8_t state);
    void NotifyPosition();
    void NotifyLevel(uint32_t code, uint8_t level);
    void NotifyEqualizer();
    void NotifyInput();
    void Notify(const VoxNotification& notification);
    int64_t PositionMs();
    uint32_t SpanMs() const;

    SEngineOptions m_options;
    FNotify m_notify;

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<SCommand> m_queue;
    bool m_quit = false;
    bool m_wake = false;
    std::function<void()> m_destroy;
    std::atomic<int> m_pending{0};
    std::atomic<int> m_pendingSeeks{0};
    std::atomic<int64_t> m_pendingSeekMs{0};
    int m_clockId = 0;

    // Owned by the engine's thread, read elsewhere through the atomics.
    std::unique_ptr<CFrameFeed> m_feed;
    std::unique_ptr<COutput> m_output;
    long m_outputRate = 0;
    int m_outputLosses = 0;    // losses of the output in a row, without a second heard between
    int64_t m_lostAtFrame = 0; // heard frame at the last loss
    std::unique_ptr<CMpegSource> m_source;
    std::optional<std::string> m_nextPath; // offered by command 151
    uint32_t m_nextTag = 0;
    std::unique_ptr<CMpegSource> m_following; // decoding after m_source's last frame
    int64_t m_join = 0;                       // song frame of the join, while m_following
    uint32_t m_speed = 100;                   // percent
    std::unique_ptr<CTimeStretch> m_stretch;  // while the speed is not 100
    bool m_stretchFinished = false;           // the decoder's last frames went in
    std::vector<float> m_unstretched;
    std::unique_ptr<CFeedbackHost> m_feedback;
    std::atomic<int> m_state{VOX_STATE_STOPPED};
    std::atomic<long> m_rate{0};
    std::atomic<int64_t> m_lengthMs{0};
    std::atomic<int64_t> m_lengthFrames{0};
    bool m_decoderDone = false;
    uint32_t m_range = 0;
    uint32_t m_durationSeconds = 0;
    int64_t m_lastPositionMs = -1;
    uint32_t m_lastOffset = 0;
    Clock::time_point m_positionDue;
    Clock::time_point m_feedbackDue;
    int64_t m_nextBlockMs = -1; // heard moment of the next spectrum block; -1: from the next step
    size_t m_depth = 0;         // frames the decoder may run ahead of the output
    SOutputLevels m_levels;
    std::optional<SEqualizerBytes> m_bands;
    lyrics::EReplayGainMode m_replayGainMode = lyrics::EReplayGainMode::Track;
    std::vector<float> m_block;

    std::thread m_thread; // last: starts once everything above exists
};

} // namespace vox
