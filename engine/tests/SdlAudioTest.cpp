// The process's sound driver: a device opens with or without a sound card, the driver that worked
// is kept for later opens, and the disk driver is taken only when asked for and when free; and a
// player's commands on a device.
#include "engine/SdlAudio.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

SDL_AudioSpec Want() {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void*, Uint8* stream, int bytes) { std::memset(stream, 0, size_t(bytes)); };
    return want;
}

} // namespace

TEST(SdlAudio, KeepsTheDriverThatWorkedAcrossOpensAndDiskUse) {
    vox::CSdlAudio& audio = vox::CSdlAudio::Instance();
    const SDL_AudioSpec want = Want();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID first = audio.Open(want, have, "");
    ASSERT_NE(first, 0u);
    const std::string driver = audio.Driver();
    EXPECT_NE(driver, "disk");

    // The driver is the process's: no disk output while a device depends on it.
    const std::string file =
        (std::filesystem::temp_directory_path() / "voxliro-sdlaudio-test.raw").string();
    SDL_AudioSpec diskHave{};
    EXPECT_EQ(audio.Open(want, diskHave, file), 0u);
    EXPECT_EQ(audio.Driver(), driver);
    audio.Close(first);

    // Closed and opened again: the same driver.
    const SDL_AudioDeviceID second = audio.Open(want, have, "");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(audio.Driver(), driver);
    audio.Close(second);

    const SDL_AudioDeviceID disk = audio.Open(want, diskHave, file);
    ASSERT_NE(disk, 0u);
    EXPECT_EQ(audio.Driver(), "disk");
    audio.Close(disk);
    std::filesystem::remove(file);

    // Back from the disk driver straight to the one that worked.
    const SDL_AudioDeviceID again = audio.Open(want, have, "");
    ASSERT_NE(again, 0u);
    EXPECT_EQ(audio.Driver(), driver);
    audio.Close(again);
}

// Through a device, a pause, a seek and a stop drop what it queued (it closes and opens again):
// the position holds while paused, play goes on from where the sound stopped, a seek goes on
// from its target, a stop returns to the start; a callback waiting for the decoder never keeps
// the device from closing. (SDL's silent `dummy` driver, at real-time pace, unless the process
// already chose another or the user names one.)
TEST(SdlOutput, PauseSeekAndStopDropTheQueueAndPlayOnWhereTheSoundStopped) {
    using namespace std::chrono_literals;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VOXLIRO_OUTPUT", "default", 1); // read when a player is made
    voxtest::CRecordingPlayer player;
    setenv("VOXLIRO_OUTPUT", "null", 1);
    const auto heard = [&] { return vox_heard_ms(player.Handle()); };
    const auto within20s = [](const auto& done) { // to fail rather than hang
        for (int i = 0; i < 2000 && !done(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return done();
    };
    const auto reaches = [&](int64_t ms) { return within20s([&] { return heard() >= ms; }); };
    player.OpenAndPlay(voxtest::Fixture("untagged.mp3"));
    ASSERT_TRUE(reaches(300));

    player.Send(VOX_CMD_PAUSE);
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PAUSED));
    std::this_thread::sleep_for(150ms); // the device has closed
    const int64_t stopped = heard();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(heard(), stopped);
    player.Send(VOX_CMD_PLAY);
    EXPECT_GE(heard(), stopped);
    ASSERT_TRUE(reaches(stopped + 200));

    vox_seek_ms(player.Handle(), 1200);
    EXPECT_GE(heard(), 1200);
    ASSERT_TRUE(reaches(1400));

    player.Send(VOX_CMD_STOP);
    EXPECT_TRUE(within20s([&] { return heard() == 0; }));
    EXPECT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED));
}
