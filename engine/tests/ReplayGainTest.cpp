// ReplayGain as heard: songs tagged by other programs, played on the disk output, come out at
// the level their tags ask for, within full scale.
#include "EngineTestSupport.h"
#include "engine/tests/SteadyLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace voxtest;

namespace {

struct SCase {
    const char* file;
    uint32_t mode;
    double db; // heard level against the song's own decoded level
};

class ReplayGainHeard : public testing::TestWithParam<SCase> {};

} // namespace

TEST_P(ReplayGainHeard, LevelFollowsTheTags) {
    const SCase& c = GetParam();
    const std::string song = Fixture(std::string("replaygain/") + c.file);
    CScratch scratch;
    const std::string recording = scratch.Path("out.raw");
    {
        std::unique_ptr<CRecordingPlayer> player;
        {
            const CDiskOutputScope disk(recording);
            player = std::make_unique<CRecordingPlayer>();
        }
        if (c.mode != VOX_REPLAY_GAIN_TRACK) {
            player->Send(VOX_CMD_REPLAY_GAIN, c.mode); // track gain is the default
        }
        player->OpenAndPlay(song);
        ASSERT_TRUE(player->WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF));
    }
    const std::vector<float> heard = ReadFloats(recording);
    const double level = 20 * std::log10(SteadyRms(heard) / SteadyRms(DecodeFile(song)));
    EXPECT_NEAR(level, c.db, 0.05);
    float peak = 0;
    for (const float sample : heard) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_LE(peak, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, ReplayGainHeard,
    testing::Values(SCase{"mp3gain.mp3", VOX_REPLAY_GAIN_TRACK, -8.34},
                    // mp3gain -r -k already lowered the frames by 9 dB; 0.69 dB are left.
                    SCase{"mp3gain-applied.mp3", VOX_REPLAY_GAIN_TRACK, 0.69},
                    SCase{"txxx.mp3", VOX_REPLAY_GAIN_TRACK, -6.0},
                    // +9 dB asked for, held to the 0.7 peak: +3.1 dB.
                    SCase{"txxx.mp3", VOX_REPLAY_GAIN_ALBUM, 3.098},
                    SCase{"txxx.mp3", VOX_REPLAY_GAIN_OFF, 0.0},
                    SCase{"rva2.mp3", VOX_REPLAY_GAIN_TRACK, -3.0},
                    SCase{"plain.mp3", VOX_REPLAY_GAIN_TRACK, 0.0}));
