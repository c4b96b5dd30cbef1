// Command and notification sequences of the engine's C interface, on the silent output.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <thread>

using namespace voxtest;

namespace {

using List = std::vector<VoxNotification>;

// Moves the test clock on by `ms` milliseconds. The tests that call it hold a CManualClockScope
// for their whole length.
void Advance(long ms) {
    CManualClockScope::Advance(ms);
}

// Keeps the offsets in order of arrival, so callers can check their order or take the last one.
// The result is empty when no position was reported.
std::vector<uint32_t> Offsets(const List& list) {
    std::vector<uint32_t> offsets;
    for (const VoxNotification& n : list) {
        if (n.code == VOX_NOTIFY_POSITION) {
            offsets.push_back(n.data.position.offset);
        }
    }
    return offsets;
}

// Looks for exactly this offset; a later position does not count as having reached it.
bool HasPosition(const List& list, uint32_t offset) {
    for (const VoxNotification& n : list) {
        if (n.code == VOX_NOTIFY_POSITION && n.data.position.offset == offset) {
            return true;
        }
    }
    return false;
}

// Returns the first match, or null. The pointer leads into `list`, which therefore has to outlive
// it.
const VoxNotification* Find(const List& list, uint32_t code) {
    for (const VoxNotification& n : list) {
        if (n.code == code) {
            return &n;
        }
    }
    return nullptr;
}

} // namespace

// The player's own sequence: open, duration, range, play; at the end state 3, then close input
// and a null input, and the engine reports stopped once.
TEST(PlayerCommands, PlaysToTheEndAndReportsTheEndOnce) {
    // The handler drives the sequence from inside the notifications. The reported duration is
    // answered with a range ten times as large, so 2 becomes 20, and the end is answered with both
    // a close and a null open.
    CRecordingPlayer player([](CRecordingPlayer& self, const VoxNotification& n) {
        if (IsState(n, VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF)) {
            self.Send(VOX_CMD_INPUT_CLOSE);
            self.SendText(VOX_CMD_INPUT_OPEN, nullptr);
        } else if (n.code == VOX_NOTIFY_INPUT_DURATION) {
            self.Send(VOX_CMD_POSITION_RANGE, n.data.duration * 10);
        }
    });
    const std::string path = Fixture("untagged.mp3");
    player.OpenAndPlay(path);
    // STOPPED counts only once an EOF stands before it in the list. `ended` starts anew on each
    // call, as the whole list is searched again.
    ASSERT_TRUE(player.WaitFor([](const List& list) {
        bool ended = false;
        for (const VoxNotification& n : list) {
            ended = ended || IsState(n, VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF);
            if (ended && IsState(n, VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED)) {
                return true;
            }
        }
        return false;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // nothing more may follow
    const List list = player.Notifications();
    SCOPED_TRACE(CRecordingPlayer::Describe(list));

    ASSERT_EQ(list.front().code, VOX_NOTIFY_READY);
    const VoxNotification* duration = Find(list, VOX_NOTIFY_INPUT_DURATION);
    const VoxNotification* stream = Find(list, VOX_NOTIFY_STREAM_INFO);
    ASSERT_TRUE(duration && stream);
    EXPECT_EQ(duration->data.duration, 2u);
    EXPECT_EQ(stream->data.stream.frequency, 44100u);
    EXPECT_EQ(stream->data.stream.bitrate, 64u);
    EXPECT_EQ(stream->data.stream.channels, 1u);

    // The handler sends two commands that each end the input, a close and a null open, yet only
    // one CLOSED and one STOPPED may come of them.
    EXPECT_EQ(player.Count(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF), 1u);
    EXPECT_EQ(player.Count(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED), 1u);
    EXPECT_EQ(player.Count(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_OPEN), 1u);
    EXPECT_EQ(player.Count(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_CLOSED), 1u);

    // Positions never go back, and the last one before the end is the whole range.
    const std::vector<uint32_t> offsets = Offsets(list);
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    // Cuts the list off at the first EOF, so that a position reported by the close that follows
    // cannot pass for the last one of the playback.
    List untilEnd;
    for (const VoxNotification& n : list) {
        untilEnd.push_back(n);
        if (IsState(n, VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF)) {
            break;
        }
    }
    const VoxNotification* last = nullptr;
    for (const VoxNotification& n : untilEnd) {
        last = n.code == VOX_NOTIFY_POSITION ? &n : last;
    }
    ASSERT_TRUE(last);
    // The duration of 2 times 10 from the handler above: the end has to be reported as 20 of 20,
    // not as the last step before it.
    EXPECT_EQ(last->data.position.offset, 20u);
    EXPECT_EQ(last->data.position.range, 20u);
}

// Whatever cannot be played is reported as an input that closed and a player that stopped, so
// that a player moves on; nothing hangs or crashes.
TEST(PlayerCommands, FailedOpensAreReported) {
    CScratch scratch;
    const std::string audio = ReadBytes(Fixture("untagged.mp3"));
    // Each path fails in its own way: nothing there, a folder, no bytes, bytes that are no audio,
    // a real file cut after 200 bytes, and a device that delivers zeros without end, where a
    // search for audio has to give up by itself.
    std::vector<std::string> paths = {
        scratch.Path("missing.mp3"),
        scratch.Path(""), // a folder
        scratch.Write("empty.mp3", ""),
        scratch.Write("text.mp3", std::string(20000, 'a')),
        scratch.Write("zeros.mp3", std::string(300000, '\0')),
        scratch.Write("header-only.mp3", audio.substr(0, 200)),
        "/dev/zero",
    };
    // Mode 0 takes away the right to read, but root may read the file all the same. The case is
    // therefore added only for other users, as the open would succeed for root.
    const std::string locked = scratch.Write("locked.mp3", audio);
    chmod(locked.c_str(), 0);
    if (geteuid() != 0) {
        paths.push_back(locked);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A new player for each path, so the counts below start from zero.
        CRecordingPlayer player;
        player.OpenAndPlay(path);
        // The counts are read as soon as STOPPED is there, so CLOSED has to be reported before it.
        ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED));
        EXPECT_EQ(player.Count(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_CLOSED), 1u);
        EXPECT_EQ(player.Count(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_OPEN), 0u);
    }
}

// A failed open also ends the file that was playing. That makes two reasons to stop, but the
// player may hear of one stop and one close only.
TEST(PlayerCommands, FailedOpenWhilePlayingStopsOnce) {
    CManualClockScope manual;
    CRecordingPlayer player;
    const std::string good = Fixture("id3v1.mp3");
    player.OpenAndPlay(good);
    Advance(300);
    player.SendText(VOX_CMD_INPUT_OPEN, "/nonexistent/file.mp3");
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_CLOSED));
    // STOPPED is not waited for by itself: it has to be there once CLOSED has come and the clock
    // has moved these 10 ms.
    Advance(10);
    EXPECT_EQ(player.Count(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED), 1u);
    EXPECT_EQ(player.Count(VOX_NOTIFY_INPUT_STATE, VOX_INPUT_CLOSED), 1u);
}

// Pause, seek and stop on the test clock: every position is exact.
TEST(PlayerCommands, PauseSeekAndStopReportExactPositions) {
    CManualClockScope manual;
    CRecordingPlayer player;
    const std::string path = Data("tone.mp3");
    player.OpenAndPlay(path);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PLAYING));
    // One position step is 100 ms here, so 500 ms of playing is offset 5.
    Advance(500);
    ASSERT_TRUE(player.WaitFor([](const List& list) { return HasPosition(list, 5); }));

    player.Send(VOX_CMD_PAUSE);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PAUSED));
    // Drops what was recorded so far, so the positions checked next can only come from after the
    // pause.
    player.Forget();
    // This time passes while paused. If it counted as playing, positions after 5 would join the 12
    // in the exact comparison below.
    Advance(700);
    player.Seek(12, 20); // the position reported after a seek is its target
    ASSERT_TRUE(player.WaitFor([](const List& list) { return !Offsets(list).empty(); }));
    EXPECT_EQ(Offsets(player.Notifications()), std::vector<uint32_t>{12});

    player.Send(VOX_CMD_PLAY);
    // Playing goes on from the target of the seek: 12 plus 300 ms, or three steps, is 15.
    Advance(300);
    ASSERT_TRUE(player.WaitFor([](const List& list) { return HasPosition(list, 15); }));

    player.Forget();
    player.Send(VOX_CMD_STOP);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED));
    // Stopping also takes the position back to the start, which is reported as offset 0.
    ASSERT_TRUE(player.WaitFor([](const List& list) { return HasPosition(list, 0); }));

    // Seeks outside the range are clamped; a zero range cannot seek.
    player.Forget();
    player.Seek(50, 20);
    player.Seek(5, 0);
    player.Send(VOX_CMD_PLAY);
    // The first seek went to 20 of 20 and the second changed nothing, so playback stands at the
    // end and 10 ms are enough to reach EOF.
    Advance(10);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF));
    EXPECT_EQ(Offsets(player.Notifications()).back(), 20u);
}

// A level of 255 stays as it is and is not reported. The first call therefore gives only pcm 30
// and the second only balance 100, while the query reports all three levels, which makes five
// reports.
TEST(PlayerCommands, VolumeAndEqualizerAreReportedBack) {
    CRecordingPlayer player;
    player.Volume(255, 30, 255);
    player.Volume(150, 255, 255); // above 100: 100
    player.Send(VOX_CMD_GET_OUTPUT_VOLUME);
    int8_t bands[64];
    for (int i = 0; i < 64; ++i) {
        // Runs from -90 to 99, which fits int8_t. All 64 values differ, so a band that is swapped
        // or shifted shows.
        bands[i] = static_cast<int8_t>(i * 3 - 90);
    }
    player.Equalizer(bands);
    player.Send(VOX_CMD_GET_EQUALIZER);
    // A null table switches the equalizer off, which the second report shows as enabled 0.
    player.Equalizer(nullptr);
    player.Send(VOX_CMD_GET_EQUALIZER);
    // The second equalizer report answers the last command sent, so by then the level reports of
    // the earlier commands are in the list too.
    ASSERT_TRUE(player.WaitFor([](const List& list) {
        return std::count_if(list.begin(), list.end(),
                             [](auto& n) { return n.code == VOX_NOTIFY_EQUALIZER; }) == 2;
    }));
    const List list = player.Notifications();
    std::vector<std::pair<uint32_t, int>> levels;
    std::vector<const VoxNotification*> equalizers;
    for (const VoxNotification& n : list) {
        // Takes the codes from balance to master level as one range, in which the pcm level lies
        // as well.
        if (n.code >= VOX_NOTIFY_OUTPUT_BALANCE && n.code <= VOX_NOTIFY_OUTPUT_MASTER_LEVEL) {
            levels.emplace_back(n.code, n.data.level);
        } else if (n.code == VOX_NOTIFY_EQUALIZER) {
            equalizers.push_back(&n);
        }
    }
    const std::vector<std::pair<uint32_t, int>> expected = {{VOX_NOTIFY_OUTPUT_PCM_LEVEL, 30},
                                                            {VOX_NOTIFY_OUTPUT_BALANCE, 100},
                                                            {VOX_NOTIFY_OUTPUT_BALANCE, 100},
                                                            {VOX_NOTIFY_OUTPUT_PCM_LEVEL, 30},
                                                            {VOX_NOTIFY_OUTPUT_MASTER_LEVEL, 100}};
    EXPECT_EQ(levels, expected);
    ASSERT_EQ(equalizers.size(), 2u);
    EXPECT_EQ(equalizers[0]->data.equalizer.enabled, 1);
    EXPECT_TRUE(std::equal(bands, bands + 64, equalizers[0]->data.equalizer.bands));
    EXPECT_EQ(equalizers[1]->data.equalizer.enabled, 0);
}

// Commands in any order and from any state, players deleted while they play: no hang, no crash,
// and the engine still answers afterwards.
TEST(PlayerCommands, CommandsInAnyOrderNeverHang) {
    CScratch scratch;
    const std::vector<std::string> inputs = {Fixture("legacy.mp3"), Data("mono_vbr.mp3"),
                                             scratch.Write("bad.mp3", "not audio"), ""};
    // Codes without a case of their own in the switch, 0 and 999 among them, are sent with just a
    // number.
    const uint32_t codes[] = {4, 5, 6, 7, 8, 9, 45, 57, 58, 65, 66, 34, 139, 129, 141, 145, 0, 999};
    // The fixed seed gives the same commands in every run, so a failure can be repeated; only the
    // timing between the threads differs.
    std::mt19937 random(20241215);
    for (int round = 0; round < 6; ++round) {
        auto player = std::make_unique<CRecordingPlayer>();
        for (int step = 0; step < 120; ++step) {
            const uint32_t code = codes[random() % std::size(codes)];
            switch (code) {
            case VOX_CMD_INPUT_OPEN: {
                const std::string& input = inputs[random() % inputs.size()];
                // The empty entry stands for an open with null text.
                player->SendText(code, input.empty() ? nullptr : input.c_str());
                break;
            }
            case VOX_CMD_SEEK:
                // Offsets go up to 39 and ranges from 0 to 29, so seeks past the end and seeks in
                // a zero range both occur.
                player->Seek(random() % 40, random() % 30);
                break;
            case VOX_CMD_OUTPUT_VOLUME:
                player->Volume(random() % 256, random() % 256, random() % 256);
                break;
            case VOX_CMD_FEEDBACK_HANDLER:
                player->SendText(code, "sample-spectrum");
                break;
            default:
                player->Send(code, random() % 200);
            }
            // About one step in eight sleeps for less than 3 ms, so commands arrive in bursts as
            // well as while the engine is at work.
            if (random() % 8 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            }
        }
        player->Forget();
        player->Send(VOX_CMD_GET_OUTPUT_VOLUME);
        // The volume query brings three reports, one for each level, so three notifications after
        // Forget show that the engine still answers.
        EXPECT_TRUE(player->WaitFor([](const List& list) { return list.size() >= 3; }));
        if (round % 2 == 0) {
            // Delete while it may be playing.
            const std::string path = Data("tone.mp3");
            player->SendText(VOX_CMD_INPUT_OPEN, path.c_str());
            player->Send(VOX_CMD_PLAY);
        }
        // Odd rounds delete the player in whatever state the random commands left it.
        player.reset();
    }
}

// The handler deletes the player on its first PLAYING, and the test itself never does. It uses the
// C interface directly, with the shared state passed through the user pointer.
TEST(PlayerCommands, DeletionFromInsideANotification) {
    struct SState {
        VoxPlayer* player = nullptr;
        std::atomic<bool> deleted{false};
        std::atomic<int> afterwards{0};
    } state;
    auto notify = [](void* user, const VoxNotification* n) {
        auto* self = static_cast<SState*>(user);
        if (self->deleted) {
            ++self->afterwards;
        } else if (IsState(*n, VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PLAYING)) {
            // This runs inside the player's own callback, so the delete must not wait for that
            // callback to return, or both would hang.
            vox_player_delete(self->player);
            // Set only after the delete has returned, so `afterwards` counts just the
            // notifications that come later than that.
            self->deleted = true;
        }
    };
    // The handler reads state.player only on PLAYING. Play is sent after this call has returned,
    // so the pointer is filled in by then.
    ASSERT_EQ(vox_player_new(&state.player, notify, &state), VOX_OK);
    const std::string path = Data("tone.mp3");
    VoxCommand open{};
    open.code = VOX_CMD_INPUT_OPEN;
    open.text = path.c_str();
    vox_control_send(state.player, &open);
    VoxCommand play{};
    play.code = VOX_CMD_PLAY;
    vox_control_send(state.player, &play);
    // Waits for up to 2000 sleeps of 1 ms, so a delete that hangs ends in a failed check rather
    // than an endless loop.
    for (int i = 0; i < 2000 && !state.deleted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Leaves time for a late notification to arrive and be counted before the check for zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(state.deleted);
    EXPECT_EQ(state.afterwards, 0);
}
