// The process's sound driver: a device opens with or without a sound card, the driver that worked
// is kept for later opens, and the disk driver is taken only when asked for and when free.
#include "engine/SdlAudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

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
