// The output stage: level curves, the frame feed's volume, limiter, pause and positions, and the
// spectrum analyser.
#include "engine/FftAnalyzer.h"
#include "engine/FrameFeed.h"
#include "engine/OutputLevels.h"
#include "engine/vox_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <numbers>
#include <optional>
#include <thread>

using vox::CFrameFeed;

TEST(OutputLevels, CurvesAndUnchangedFields) {
    struct SCase {
        uint8_t balance, pcm, master;
        float left, right;
    };
    const SCase cases[] = {
        {50, 50, 100, 1.0f, 1.0f},      {50, 50, 50, 0.25f, 0.25f}, {50, 25, 100, 0.25f, 0.25f},
        {50, 0, 100, 0.0f, 0.0f},       {50, 50, 0, 0.0f, 0.0f},    {0, 50, 100, 1.0f, 0.0f},
        {100, 50, 100, 0.0f, 1.0f},     {75, 50, 100, 0.5f, 1.0f},  {25, 50, 100, 1.0f, 0.5f},
        {50, 100, 100, 1.995f, 1.995f}, {200, 50, 100, 0.0f, 1.0f}, // above 100 counts as 100
    };
    for (const SCase& c : cases) {
        vox::SOutputLevels levels;
        levels.Set(c.balance, c.pcm, c.master);
        EXPECT_NEAR(levels.LeftGain(), c.left, 0.002) << int(c.balance) << ' ' << int(c.pcm);
        EXPECT_NEAR(levels.RightGain(), c.right, 0.002) << int(c.balance) << ' ' << int(c.pcm);
    }
    vox::SOutputLevels levels;
    levels.Set(20, 30, 40);
    levels.Set(VOX_LEVEL_UNCHANGED, 60, VOX_LEVEL_UNCHANGED);
    EXPECT_EQ(levels.balance, 20);
    EXPECT_EQ(levels.pcm, 60);
    EXPECT_EQ(levels.master, 40);
}

namespace {

void Fill(CFrameFeed& feed, const std::vector<float>& frames) {
    size_t done = 0;
    while (done < frames.size()) {
        const std::span<float> region = feed.WriteRegion();
        const size_t count = std::min(region.size(), frames.size() - done);
        std::copy_n(frames.begin() + long(done), count, region.begin());
        feed.Commit(count / 2);
        done += count;
    }
}

} // namespace

TEST(FrameFeed, VolumeBalanceAndLimiter) {
    CFrameFeed feed(64, nullptr);
    feed.SetOutput(44100, 0, false);
    feed.SetPaused(false);
    feed.SetGains(0.5f, 4.0f);
    Fill(feed, {0.4f, 0.2f, -0.8f, 0.25f, 0.6f, -0.9f});
    float out[6];
    ASSERT_EQ(feed.Pull(out, 3), 3u);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], 0.8f); // under the knee: unchanged
    EXPECT_FLOAT_EQ(out[2], -0.4f);
    // Boosted to full scale and beyond: bent into range, still ordered, sign kept.
    EXPECT_GT(out[3], 0.95f);
    EXPECT_LT(out[3], 0.99f);
    EXPECT_LT(out[5], -out[3]);
    EXPECT_GE(out[5], -1.0f);
}

TEST(FrameFeed, PositionsPauseAndEnd) {
    CFrameFeed feed(1000, nullptr);
    feed.SetOutput(1000, 0, true);
    feed.Reset(5000);
    Fill(feed, std::vector<float>(2 * 600, 0.5f));
    std::vector<float> out(2 * 1000);
    EXPECT_EQ(feed.Pull(out.data(), 100), 0u); // paused from the start
    feed.SetPaused(false);
    EXPECT_EQ(feed.Pull(out.data(), 100), 100u);
    EXPECT_EQ(feed.HeardFrame(), 5100);
    EXPECT_EQ(feed.Pull(out.data(), 200), 200u);
    EXPECT_EQ(feed.Pull(out.data(), 50, 20), 20u); // a limit caps the hand-over
    feed.SetPaused(true);
    // A device fades out over 256 frames, then gets silence.
    EXPECT_EQ(feed.Pull(out.data(), 1000), 256u);
    EXPECT_NEAR(out[0], 0.5f * 255 / 256, 1e-6);
    EXPECT_NEAR(out[255 * 2], 0.0f, 1e-6);
    EXPECT_EQ(feed.Pull(out.data(), 1000), 0u);
    EXPECT_EQ(feed.HeardFrame(), 5576);
    feed.SetPaused(false);
    feed.SetEndOfStream();
    EXPECT_FALSE(feed.EndHeard());
    EXPECT_EQ(feed.Pull(out.data(), 1000), 24u);
    EXPECT_TRUE(feed.EndHeard());
    EXPECT_EQ(feed.HeardFrame(), 5600);
    feed.Reset(0);
    EXPECT_EQ(feed.HeardFrame(), 0);
    EXPECT_FALSE(feed.EndHeard());
}

// At another speed each frame handed over stands for `tempo` song frames, and the device's
// latency is taken off in output frames before it becomes song time. (A slow rate: a frame of
// latency takes 100 ms of wall time to be heard, so the test's own pace cannot move it.)
TEST(FrameFeed, SlowFramesCountInSongTimeWithTheLatencyTakenOff) {
    CFrameFeed feed(1000, nullptr);
    feed.SetOutput(10, 40, false);
    feed.Reset(1000, 0.5);
    feed.SetPaused(false);
    Fill(feed, std::vector<float>(2 * 300, 0.1f));
    std::vector<float> out(2 * 300);
    EXPECT_EQ(feed.Pull(out.data(), 100), 100u);
    EXPECT_EQ(feed.HeardFrame(), 1000 + (100 - 40) / 2);
    EXPECT_EQ(feed.Pull(out.data(), 30), 30u);
    EXPECT_EQ(feed.HeardFrame(), 1000 + (130 - 40) / 2);
    // Never before the stream's start, whatever the latency.
    feed.Reset(2000, 0.75);
    Fill(feed, std::vector<float>(2 * 100, 0.1f));
    EXPECT_EQ(feed.Pull(out.data(), 20), 20u);
    EXPECT_EQ(feed.HeardFrame(), 2000);
    EXPECT_EQ(feed.Pull(out.data(), 80), 80u);
    EXPECT_EQ(feed.HeardFrame(), 2000 + 45); // (100 - 40) * 0.75
}

namespace {

// The feed plays on a device (with fades) at `rate`, `frames` frames at half of full scale queued.
void PlayOnADevice(CFrameFeed& feed, long rate, size_t frames) {
    feed.SetOutput(rate, 0, true);
    feed.SetPaused(false);
    Fill(feed, std::vector<float>(2 * frames, 0.5f));
}

} // namespace

// A device that reports its queue: what it still holds before a hand-over is not heard yet, so
// the heard position never runs ahead of what the device has played, the end is heard after the
// whole queue, and frames of silence the device was given ahead count as queue too. (A slow
// rate, as above: the test's own pace cannot move the positions.)
TEST(FrameFeed, TheHeardPositionWaitsForTheDevicesQueue) {
    using Clock = std::chrono::steady_clock;
    CFrameFeed feed(1000, nullptr);
    PlayOnADevice(feed, 10, 300);
    std::vector<float> out(2 * 300);
    // Nothing queued at the start: the first frames are heard after themselves.
    EXPECT_EQ(feed.PullBehind(0, out.data(), 40), 40u);
    EXPECT_EQ(feed.HeardFrame(), 0);
    // The device still holds 150 frames (these 40 and 110 of silence it was given after them).
    EXPECT_EQ(feed.PullBehind(150, out.data(), 60), 60u);
    EXPECT_EQ(feed.HeardFrame(), 0);
    // It has played on: 20 frames are left before the next ones.
    EXPECT_EQ(feed.PullBehind(20, out.data(), 50), 50u);
    EXPECT_EQ(feed.HeardFrame(), 150 - 70);
    // The queue is the device's alone: a hand-over without one keeps the latency counted last.
    EXPECT_EQ(feed.Pull(out.data(), 10), 10u);
    EXPECT_EQ(feed.HeardFrame(), 160 - 70);
    feed.SetEndOfStream();
    const auto before = Clock::now();
    EXPECT_EQ(feed.PullBehind(30, out.data(), 300), 140u);
    const std::optional<Clock::time_point> at = feed.EndHeardAt();
    ASSERT_TRUE(at);
    EXPECT_GE(*at, before + std::chrono::seconds(17)); // (30 + 140) frames at 10 a second
    EXPECT_FALSE(feed.EndHeard());
}

// A device that dropped its queue fell silent: the position stays where the sound stopped
// however long the pause, and the sound after it fades in rather than starting at full level.
TEST(FrameFeed, ADroppedQueueHoldsThePositionAndTheNextSoundFadesIn) {
    CFrameFeed feed(4000, nullptr);
    PlayOnADevice(feed, 1000, 2000);
    std::vector<float> out(2 * 2000);
    EXPECT_EQ(feed.PullBehind(0, out.data(), 1000), 1000u);
    EXPECT_EQ(feed.PullBehind(0, out.data(), 1000), 1000u);
    feed.SetPaused(true);
    feed.Dropped();
    const int64_t stopped = feed.HeardFrame();
    EXPECT_LT(stopped, 2000); // what the device still held was not heard
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(feed.HeardFrame(), stopped);
    EXPECT_FALSE(feed.EndHeardAt());

    feed.Reset(stopped);
    Fill(feed, std::vector<float>(2 * 300, 0.5f));
    feed.SetPaused(false);
    ASSERT_EQ(feed.PullBehind(0, out.data(), 300), 300u);
    EXPECT_LT(out[0], 0.01f);
    EXPECT_FLOAT_EQ(out[2 * 299], 0.5f);
}

// A seek drops what was queued without waiting for the output to skip it, the decoder can fill a
// whole depth again at once, and the spectrum's look back sees only frames of the new stream.
TEST(FrameFeed, ResetSkipsQueuedFramesAndLooksBackAtTheNewStreamOnly) {
    CFrameFeed feed(8, nullptr);
    feed.SetOutput(44100, 0, false);
    feed.SetPaused(false);
    // Eight frames numbered from `first`, quiet enough for the limiter to leave them alone.
    const auto frames = [](float first) {
        std::vector<float> samples;
        for (float value = first; value < first + 8; ++value) {
            samples.insert(samples.end(), {value / 64, -value / 64});
        }
        return samples;
    };
    Fill(feed, frames(1));
    EXPECT_TRUE(feed.WriteRegion().empty()); // full
    std::vector<float> out(2 * 3);
    ASSERT_EQ(feed.Pull(out.data(), 2), 2u);
    feed.Reset(1000);
    const std::vector<float> fresh = frames(10);
    Fill(feed, fresh); // while six old frames still lie in the ring
    ASSERT_EQ(feed.Pull(out.data(), 3), 3u);
    EXPECT_EQ(out, std::vector<float>(fresh.begin(), fresh.begin() + 6));
    EXPECT_EQ(feed.HeardFrame(), 1003);
    std::vector<float> recent(2 * 4, 1.0f);
    feed.RecentFrames(recent.data(), 4);
    std::vector<float> expected = {0, 0};
    expected.insert(expected.end(), fresh.begin(), fresh.begin() + 6);
    EXPECT_EQ(recent, expected);
}

// The moment the end will have been heard, for the engine to sleep until: the output's latency
// after the last hand-over, at once without latency, unknown before everything is handed over.
TEST(FrameFeed, EndHeardAtFollowsTheLastHandOver) {
    using Clock = std::chrono::steady_clock;
    CFrameFeed feed(1000, nullptr);
    feed.SetOutput(1000, 100000, false); // 100 s of latency: nothing here waits for it
    feed.SetPaused(false);
    Fill(feed, std::vector<float>(2 * 300, 0.1f));
    std::vector<float> out(2 * 300);
    EXPECT_FALSE(feed.EndHeardAt());
    feed.SetEndOfStream();
    EXPECT_EQ(feed.Pull(out.data(), 200), 200u);
    EXPECT_FALSE(feed.EndHeardAt()); // frames still to hand over
    const auto before = Clock::now();
    EXPECT_EQ(feed.Pull(out.data(), 200), 100u);
    const auto after = Clock::now();
    const std::optional<Clock::time_point> at = feed.EndHeardAt();
    ASSERT_TRUE(at);
    EXPECT_GE(*at, before + std::chrono::seconds(100));
    EXPECT_LE(*at, after + std::chrono::seconds(100));
    EXPECT_FALSE(feed.EndHeard());

    feed.SetOutput(1000, 0, false);
    EXPECT_EQ(feed.EndHeardAt(), Clock::time_point{});
    EXPECT_TRUE(feed.EndHeard());
}

// A silent output hands a block over ahead, as a device's buffer: the block is heard frame by
// frame from the moment it starts, and a pause holds the position, the rest of the block heard
// after it. (A slow rate: a frame takes 100 ms, so the test's own pace cannot move it.)
TEST(FrameFeed, ASilentBlockIsHeardOverItsLengthAndAcrossAPause) {
    using Clock = std::chrono::steady_clock;
    CFrameFeed feed(1000, nullptr);
    feed.SetOutput(10, 100, false); // a block of 10 s
    feed.SetPaused(false);
    Fill(feed, std::vector<float>(2 * 300, 0.1f));
    EXPECT_FALSE(feed.HandedHeardAt());
    const auto at = Clock::now() - std::chrono::seconds(5);
    EXPECT_EQ(feed.Pull(nullptr, 100, INT64_MAX, at), 100u);
    EXPECT_EQ(feed.HeardFrame(), 50);
    EXPECT_EQ(feed.HandedHeardAt(), at + std::chrono::seconds(10));
    const auto pausing = Clock::now();
    feed.SetPaused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(feed.HeardFrame(), 50);
    feed.SetPaused(false);
    const auto resumed = Clock::now();
    EXPECT_EQ(feed.HeardFrame(), 50);
    const std::optional<Clock::time_point> end = feed.HandedHeardAt();
    ASSERT_TRUE(end);
    EXPECT_GE(*end, at + std::chrono::seconds(10) + std::chrono::milliseconds(300));
    EXPECT_LE(*end, at + std::chrono::seconds(10) + (resumed - pausing));
    // The next block handed over ahead of its moment leaves the position where the one before
    // puts it.
    EXPECT_EQ(feed.Pull(nullptr, 100, INT64_MAX, *end), 100u);
    EXPECT_EQ(feed.HeardFrame(), 50);
    EXPECT_EQ(feed.HandedHeardAt(), *end + std::chrono::seconds(10));
    feed.Reset(0);
    EXPECT_FALSE(feed.HandedHeardAt()); // a new stream is heard from its first hand-over
}

// The output sleeps without a clock: it wakes for every change that gives it something to do (or
// stops it), and while paused frames alone do not wake it.
TEST(FrameFeed, AWaitingOutputWakesForChangesOnly) {
    struct SCase {
        const char* name;
        bool paused;
        std::function<void(CFrameFeed&)> before; // must not wake it
        std::function<void(CFrameFeed&, std::atomic<bool>&)> wake;
    };
    const auto commit = [](size_t frames) {
        return [frames](CFrameFeed& feed) {
            feed.WriteRegion();
            feed.Commit(frames);
        };
    };
    const auto stopIt = [](CFrameFeed& feed, std::atomic<bool>& stop) {
        stop = true;
        feed.WakeOutput();
    };
    const SCase cases[] = {
        {"end of stream", false, nullptr, [](CFrameFeed& f, auto&) { f.SetEndOfStream(); }},
        {"seek", false, nullptr, [](CFrameFeed& f, auto&) { f.Reset(0); }},
        {"resume", true, commit(40), [](CFrameFeed& f, auto&) { f.SetPaused(false); }},
        {"stop while playing", false, nullptr, stopIt},
        {"stop while paused", true, commit(8), stopIt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFrameFeed feed(64, nullptr);
        feed.SetOutput(44100, 0, false);
        feed.SetPaused(c.paused);
        std::atomic<bool> stop{false};
        auto output = std::async(std::launch::async, [&] { feed.WaitForData(stop); });
        if (c.before) {
            c.before(feed);
        }
        EXPECT_EQ(output.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        c.wake(feed, stop);
        EXPECT_EQ(output.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        stopIt(feed, stop); // a failure above still ends the thread
    }
}

namespace {

std::vector<int8_t> Sine(size_t count, double cyclesPerSample, double amplitude) {
    std::vector<int8_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<int8_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * cyclesPerSample * double(i))));
    }
    return samples;
}

std::vector<uint8_t> Spectrum(const std::vector<int8_t>& samples) {
    VoxFftAnalyzer* analyzer = nullptr;
    EXPECT_EQ(fft_analyzer_new(&analyzer), VOX_OK);
    EXPECT_EQ(fft_analyzer_set_samples(analyzer, samples.data(), int(samples.size())), VOX_OK);
    std::vector<uint8_t> bands(32);
    EXPECT_EQ(fft_analyzer_get_spectrum(analyzer, bands.data(), 32), VOX_OK);
    fft_analyzer_delete(analyzer);
    return bands;
}

} // namespace

// A pure sine shows as the strongest band where its frequency lies, by the square root of its
// amplitude (254 at full scale).
TEST(FftAnalyzer, PeakBandOfASine) {
    struct SCase {
        size_t count;
        double binsPerBand; // FFT bins in one of the 32 bands
        size_t band;
    };
    const SCase cases[] = {{64, 1, 1},    {64, 1, 5},     {64, 1, 17}, {64, 1, 31},
                           {1024, 16, 2}, {1024, 16, 30}, {100, 1, 9}};
    for (const SCase& c : cases) {
        size_t size = 64;
        while (size * 2 <= c.count) {
            size *= 2;
        }
        const double centreBin = double(c.band) * c.binsPerBand + std::floor(c.binsPerBand / 2);
        const std::vector<uint8_t> bands = Spectrum(Sine(c.count, centreBin / double(size), 100));
        const auto peak = std::max_element(bands.begin(), bands.end()) - bands.begin();
        EXPECT_EQ(size_t(peak), c.band) << c.count << " samples";
        EXPECT_NEAR(bands[c.band], 225, 8) << c.count << " samples"; // 254 * sqrt(100 / 127)
    }
    EXPECT_NEAR(Spectrum(Sine(64, 8.0 / 64, 127))[8], 254, 4); // full scale
    EXPECT_NEAR(Spectrum(Sine(64, 8.0 / 64, 32))[8], 127, 6);  // a quarter
}

TEST(FftAnalyzer, SilenceShortAndBadInput) {
    EXPECT_EQ(Spectrum(std::vector<int8_t>(64, 0)), std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Spectrum({}), std::vector<uint8_t>(32, 0));
    const std::vector<uint8_t> short32 = Spectrum(Sine(32, 4.0 / 64, 100)); // padded to 64
    EXPECT_EQ(std::max_element(short32.begin(), short32.end()) - short32.begin(), 4);

    VoxFftAnalyzer* analyzer = nullptr;
    ASSERT_EQ(fft_analyzer_new(&analyzer), VOX_OK);
    uint8_t bands[300];
    EXPECT_EQ(fft_analyzer_set_samples(analyzer, nullptr, 10), VOX_ERROR_INVALID);
    EXPECT_EQ(fft_analyzer_set_samples(analyzer, nullptr, -1), VOX_ERROR_INVALID);
    EXPECT_EQ(fft_analyzer_get_spectrum(analyzer, bands, 0), VOX_ERROR_INVALID);
    EXPECT_EQ(fft_analyzer_get_spectrum(analyzer, bands, 300), VOX_ERROR_INVALID);
    EXPECT_EQ(fft_analyzer_get_spectrum(nullptr, bands, 32), VOX_ERROR_INVALID);
    EXPECT_EQ(fft_analyzer_new(nullptr), VOX_ERROR_INVALID);
    fft_analyzer_delete(analyzer);
    fft_analyzer_delete(nullptr);
}
