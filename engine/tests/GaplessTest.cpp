// Gapless play: the two halves of one tone, offered one after the other, come out on the disk
// output as the whole tone, and the notifications tell the end of the first and the start of the
// second as an open would.
#include "EngineTestSupport.h"

#include "engine/MpegSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace voxtest;

namespace {

using List = std::vector<VoxNotification>;

constexpr uint32_t kTag = 7;

void Offer(CRecordingPlayer& player, const std::string& path) {
    VoxCommand offer{};
    offer.code = VOX_CMD_INPUT_NEXT;
    offer.args.value = kTag;
    offer.text = path.c_str();
    ASSERT_EQ(vox_control_send(player.Handle(), &offer), VOX_OK);
}

// Where `part` begins in `samples`: the first frame from which 64 frames past the output's
// fade-in (256 frames) match exactly.
std::optional<size_t> Offset(const std::vector<float>& samples, const std::vector<float>& part) {
    constexpr size_t kFrom = 300, kCount = 64;
    for (size_t offset = 0; (offset + kFrom + kCount) * 2 <= samples.size(); ++offset) {
        bool same = true;
        for (size_t i = kFrom * 2; same && i < (kFrom + kCount) * 2; ++i) {
            same = std::abs(samples[offset * 2 + i] - part[i]) <= 1e-6f;
        }
        if (same) {
            return offset;
        }
    }
    return std::nullopt;
}

} // namespace

TEST(Gapless, HalvesOfOneTonePlayAsOne) {
    const std::string first = Data("gapless-1.mp3");
    const std::string second = Data("gapless-2.mp3");
    // The decoder trims the encoder's delay and padding: each half is exactly as long as cut.
    EXPECT_EQ(vox::CMpegSource::Open(first)->LengthFrames(), 44673);
    EXPECT_EQ(vox::CMpegSource::Open(second)->LengthFrames(), 43527);

    CScratch scratch;
    const std::string recording = scratch.Path("out.raw");
    std::unique_ptr<CRecordingPlayer> player;
    {
        const CDiskOutputScope disk(recording);
        player = std::make_unique<CRecordingPlayer>();
    }
    player->OpenAndPlay(first);
    Offer(*player, second);
    ASSERT_TRUE(player->WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF, 2));
    const List list = player->Notifications();
    player.reset();

    // 113, the first song's end at its range, then the second as opened, playing.
    const auto follows = std::find_if(list.begin(), list.end(), [](const VoxNotification& n) {
        return n.code == VOX_NOTIFY_INPUT_FOLLOWS;
    });
    ASSERT_NE(follows, list.end()) << CRecordingPlayer::Describe(list);
    EXPECT_EQ(follows->data.follows, kTag);
    // (code, the field that matters): position offset, state or duration.
    std::vector<std::pair<uint32_t, uint32_t>> after;
    for (auto it = follows + 1; it != list.end() && after.size() < 7; ++it) {
        if (it->code == VOX_NOTIFY_TIMECODE) {
            continue;
        }
        const uint32_t value = it->code == VOX_NOTIFY_POSITION         ? it->data.position.offset
                               : it->code == VOX_NOTIFY_INPUT_DURATION ? it->data.duration
                               : it->code == VOX_NOTIFY_STREAM_INFO    ? it->data.stream.frequency
                                                                       : it->data.state;
        after.emplace_back(it->code, value);
    }
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {VOX_NOTIFY_POSITION, 10},
        {VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF},
        {VOX_NOTIFY_INPUT_STATE, 0},
        {VOX_NOTIFY_INPUT_DURATION, 0},
        {VOX_NOTIFY_STREAM_INFO, 44100},
        {VOX_NOTIFY_POSITION, 0},
        {VOX_NOTIFY_PLAYER_STATE, VOX_STATE_PLAYING}};
    EXPECT_EQ(after, expected) << CRecordingPlayer::Describe(list);
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const VoxNotification& n) {
                                return IsState(n, VOX_NOTIFY_PLAYER_STATE, VOX_STATE_STOPPED);
                            }),
              0);

    // What was heard is the two decodings end to end, sample for sample: no frame lost or
    // added at the join, nothing else changed. (Each half rings a little at its cut: the
    // encoder saw an edge there. Any player that joins them exactly gives the same.)
    std::vector<float> whole = DecodeFile(first);
    const std::vector<float> tail = DecodeFile(second);
    whole.insert(whole.end(), tail.begin(), tail.end());
    const std::vector<float> heard = ReadFloats(recording);
    const std::optional<size_t> start = Offset(heard, whole);
    ASSERT_TRUE(start);
    ASSERT_GE(heard.size() - *start * 2, whole.size());
    size_t differing = 0;
    for (size_t i = 256 * 2; i < whole.size(); ++i) {
        differing += std::abs(whole[i] - heard[*start * 2 + i]) > 1e-6f;
    }
    EXPECT_EQ(differing, 0u);
    // And silence after it.
    for (size_t i = *start + whole.size() / 2; i < heard.size() / 2; ++i) {
        ASSERT_LT(std::abs(heard[i * 2]), 1e-3f) << "sound after the end at frame " << i;
    }
}
