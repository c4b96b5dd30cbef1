// bench_sound
//
// 1. Gapless play. A tone sweeping from 300 Hz to 3 kHz at half of full scale (never the same
//    twice, so every stretch of samples is found in one place only), 4 s, stereo, cut at
//    2.0002 s (off any MPEG frame's edge) into two files, each encoded by lame (128 kbit/s, its
//    Info frame giving delay and padding). Played one after the other by the engine on its disk
//    output (the first opened, the second offered with command 151 as the player's session
//    does); by Debian's `mpg123 --gapless` (and `--no-gapless`, to show what a gap looks like)
//    decoding both to one raw file; and by qmmp as installed (its defaults, ALSA output) playing
//    both from its command line under xvfb-run, with a home of its own whose ~/.asoundrc sends
//    the default device to ALSA's file plugin (16-bit, appended through a pipe, since qmmp
//    reopens the device between songs). For each: the frames lost or inserted at the join
//    (where the second half's samples are found in the recording against where they belong),
//    the longest run of silent samples (|x| < 0.001) within 10 ms of the join, and the largest
//    step between neighbouring samples there against the same in the reference (the two halves
//    decoded apart and joined end to end: each half rings a little at its cut, as the encoder
//    saw an edge there, whatever plays it). Target: ours within 1 ms (44 frames) of no gap, no
//    silent run of 1 ms, no step above the reference's.
// 2. ReplayGain. tests/fixtures/replaygain's songs (mp3gain, mp3gain -r -k, mutagen's TXXX and
//    RVA2) played on the disk output with track gain, and the TXXX song with album gain: level
//    against the song's own decoding (RMS of 0.5 s of the tone), against what the tags ask for.
#include "engine/tests/SteadyLevel.h"
#include "engine/vox_engine.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr long kRate = 44100;
constexpr size_t kCut = 88209; // frames in the first half

int Run(const std::string& command) {
    return std::system(command.c_str());
}

std::vector<float> ReadS16(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        int16_t value = 0;
        std::memcpy(&value, bytes.data() + i * 2, 2);
        samples[i] = float(value) / 32768.0f;
    }
    return samples;
}

std::vector<float> ReadFloats(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::vector<float> Decode(const fs::path& path) {
    VoxDecoder* decoder = nullptr;
    int32_t rate = 0;
    int64_t frames = 0;
    if (vox_decoder_open(&decoder, path.c_str(), &rate, &frames) != VOX_OK) {
        return {};
    }
    std::vector<float> all(size_t(frames) * 2);
    int64_t done = 0;
    while (int64_t got = vox_decoder_read(decoder, all.data() + done * 2, frames - done)) {
        done += got;
    }
    vox_decoder_delete(decoder);
    all.resize(size_t(done) * 2);
    return all;
}

// The first frame at or after `from` where 64 frames of `part` from `partAt` match.
std::optional<size_t> Find(const std::vector<float>& samples, size_t from,
                           const std::vector<float>& part, size_t partAt, float tolerance) {
    constexpr size_t kCount = 64;
    for (size_t at = from; (at + kCount) * 2 <= samples.size(); ++at) {
        bool same = true;
        for (size_t i = 0; same && i < kCount * 2; ++i) {
            same = std::abs(samples[at * 2 + i] - part[partAt * 2 + i]) <= tolerance;
        }
        if (same) {
            return at;
        }
    }
    return std::nullopt;
}

struct SJoin {
    long gapFrames = 0; // inserted (positive) or lost (negative)
    size_t silentRun = 0;
    double step = 0;
    bool found = false;
};

// `tolerance`: 1e-4 for float recordings of the same decoder, more for 16-bit ones.
SJoin Measure(const std::vector<float>& heard, const std::vector<float>& whole,
              float tolerance = 1e-4f) {
    SJoin join;
    // Past the output's fade-in at the start.
    const auto start = Find(heard, 0, whole, 300, tolerance);
    if (!start || *start < 300) {
        return join;
    }
    const size_t origin = *start - 300;
    const size_t from = origin + kCut > kRate ? origin + kCut - kRate : 0;
    const auto second = Find(heard, from, whole, kCut + 300, tolerance);
    if (!second) {
        return join;
    }
    join.found = true;
    join.gapFrames = long(*second) - long(origin + kCut + 300);
    const size_t window = kRate / 100;
    size_t run = 0;
    for (size_t i = origin + kCut - window;
         i < origin + kCut + window + size_t(std::max(0L, join.gapFrames)); ++i) {
        run = std::abs(heard[i * 2]) < 1e-3f ? run + 1 : 0;
        join.silentRun = std::max(join.silentRun, run);
        join.step = std::max(join.step, double(std::abs(heard[i * 2 + 2] - heard[i * 2])));
    }
    return join;
}

double ReferenceStep(const std::vector<float>& whole) {
    double step = 0;
    for (size_t i = kCut - kRate / 100; i < kCut + kRate / 100; ++i) {
        step = std::max(step, double(std::abs(whole[i * 2 + 2] - whole[i * 2])));
    }
    return step;
}

// A player on the disk output, recording into `path`, that plays `first` (with `next` offered)
// and returns once `ends` songs have ended.
struct SRecorder {
    std::mutex mutex;
    std::condition_variable changed;
    int ends = 0;

    static void Notify(void* user, const VoxNotification* n) {
        auto* self = static_cast<SRecorder*>(user);
        if (n->code == VOX_NOTIFY_PLAYER_STATE && n->data.state == VOX_STATE_EOF) {
            std::lock_guard lock(self->mutex);
            ++self->ends;
            self->changed.notify_all();
        }
    }
};

bool Play(const fs::path& recording, const fs::path& first, const fs::path* next,
          uint32_t replayGain) {
    setenv("VOXLIRO_OUTPUT", ("disk:" + recording.string()).c_str(), 1);
    SRecorder recorder;
    VoxPlayer* player = nullptr;
    if (vox_player_new(&player, &SRecorder::Notify, &recorder) != VOX_OK) {
        return false;
    }
    vox_control_send_simple(player, VOX_CMD_REPLAY_GAIN, replayGain, nullptr, nullptr);
    vox_control_send_simple(player, VOX_CMD_INPUT_OPEN, 0, first.c_str(), nullptr);
    vox_control_send_simple(player, VOX_CMD_PLAY, 0, nullptr, nullptr);
    if (next) {
        vox_control_send_simple(player, VOX_CMD_INPUT_NEXT, 1, next->c_str(), nullptr);
    }
    std::unique_lock lock(recorder.mutex);
    const bool ended = recorder.changed.wait_for(lock, std::chrono::seconds(30),
                                                 [&] { return recorder.ends >= (next ? 2 : 1); });
    lock.unlock();
    vox_player_delete(player);
    return ended;
}

void Report(const char* who, const SJoin& join, double referenceStep, bool ours) {
    if (!join.found) {
        std::printf("  %-22s the tone was not found in the recording\n", who);
        return;
    }
    const double gapMs = double(join.gapFrames) * 1000 / kRate;
    std::printf("  %-22s gap %+ld frames (%+.2f ms), longest silence %zu samples, largest step "
                "%.4f (%.2fx the reference's)",
                who, join.gapFrames, gapMs, join.silentRun, join.step, join.step / referenceStep);
    if (ours) {
        const bool pass =
            std::abs(gapMs) <= 1.0 && join.silentRun < 44 && join.step <= referenceStep * 1.001;
        std::printf("  %s", pass ? "PASS" : "FAIL");
    }
    std::printf("\n");
}

} // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / ("bench_sound." + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path a = folder / "first.mp3", b = folder / "second.mp3";
    const std::string q = "'" + folder.string() + "/";
    if (Run("sox -n -r 44100 -c 2 -b 16 " + q +
            "whole.wav' synth 4.0 sine 300-3000 vol 0.5 && sox " + q + "whole.wav' " + q +
            "first.wav' trim 0 " + std::to_string(kCut) + "s && sox " + q + "whole.wav' " + q +
            "second.wav' trim " + std::to_string(kCut) + "s && lame --quiet -b 128 " + q +
            "first.wav' " + q + "first.mp3' && lame --quiet -b 128 " + q + "second.wav' " + q +
            "second.mp3'") != 0) {
        std::fprintf(stderr, "sox and lame are needed\n");
        return 1;
    }
    std::vector<float> whole = Decode(a);
    const std::vector<float> tail = Decode(b);
    if (whole.size() != kCut * 2) {
        std::fprintf(stderr, "the first half decodes to %zu frames, not %zu\n", whole.size() / 2,
                     kCut);
    }
    whole.insert(whole.end(), tail.begin(), tail.end());
    const double referenceStep = ReferenceStep(whole);
    std::printf(
        "1. Gapless: a 300 Hz - 3 kHz sweep cut at frame %zu into two MP3 files; reference step at "
        "the join %.4f\n",
        kCut, referenceStep);

    const fs::path ours = folder / "ours.raw";
    if (!Play(ours, a, &b, VOX_REPLAY_GAIN_TRACK)) {
        std::printf("  VOXLIRO: the two songs did not both end\n");
    }
    Report("VOXLIRO (disk output)", Measure(ReadFloats(ours), whole), referenceStep, true);

    const fs::path peer = folder / "mpg123.raw";
    if (Run("mpg123 -q --gapless -e f32 -s " + q + "first.mp3' " + q + "second.mp3' > '" +
            peer.string() + "'") == 0) {
        Report("mpg123 --gapless", Measure(ReadFloats(peer), whole), referenceStep, false);
    }
    const fs::path plain = folder / "mpg123-no-gapless.raw";
    if (Run("mpg123 -q --no-gapless -e f32 -s " + q + "first.mp3' " + q + "second.mp3' > '" +
            plain.string() + "'") == 0) {
        Report("mpg123 --no-gapless", Measure(ReadFloats(plain), whole), referenceStep, false);
    }

    const fs::path qmmpHome = folder / "qmmp-home";
    fs::create_directories(qmmpHome / ".config/qmmp");
    const fs::path qmmpRaw = folder / "qmmp.raw";
    std::ofstream(qmmpHome / ".asoundrc")
        << "pcm.!default {\n type file\n slave.pcm \"null\"\n file \"| cat >> " << qmmpRaw.string()
        << "\"\n format \"raw\"\n}\n";
    std::ofstream(qmmpHome / ".config/qmmp/qmmprc") << "[General]\noutput_plugin=alsa\n";
    // A start under load can miss the 12 s it is given: up to three tries.
    SJoin qmmp;
    size_t recorded = 0;
    for (int attempt = 0; attempt < 3 && !qmmp.found; ++attempt) {
        fs::remove(qmmpRaw);
        Run("HOME='" + qmmpHome.string() + "' timeout 12 xvfb-run -a qmmp " + q + "first.mp3' " +
            q + "second.mp3' >/dev/null 2>&1");
        const std::vector<float> heard =
            fs::exists(qmmpRaw) ? ReadS16(qmmpRaw) : std::vector<float>{};
        recorded = heard.size() / 2;
        qmmp = Measure(heard, whole, 1e-3f);
    }
    if (qmmp.found) {
        Report("qmmp (ALSA file plugin)", qmmp, referenceStep, false);
    } else {
        std::printf("  qmmp: the tone was not found in what it played (%zu frames)\n", recorded);
    }

    std::printf("2. ReplayGain: level heard against the song's own decoding\n");
    const fs::path songs = fs::path(VOX_FIXTURES) / "replaygain";
    struct SCase {
        const char* file;
        uint32_t mode;
        double db;
    };
    const SCase cases[] = {{"mp3gain.mp3", VOX_REPLAY_GAIN_TRACK, -8.34},
                           {"mp3gain-applied.mp3", VOX_REPLAY_GAIN_TRACK, 0.69},
                           {"txxx.mp3", VOX_REPLAY_GAIN_TRACK, -6.0},
                           {"txxx.mp3", VOX_REPLAY_GAIN_ALBUM, 20 * std::log10(1 / 0.7)},
                           {"rva2.mp3", VOX_REPLAY_GAIN_TRACK, -3.0},
                           {"txxx.mp3", VOX_REPLAY_GAIN_OFF, 0.0}};
    const char* modes[] = {"off", "track", "album"};
    for (const SCase& c : cases) {
        const fs::path recording = folder / "gain.raw";
        fs::remove(recording);
        Play(recording, songs / c.file, nullptr, c.mode);
        const double db =
            20 * std::log10(SteadyRms(ReadFloats(recording)) / SteadyRms(Decode(songs / c.file)));
        std::printf("  %-20s %-5s asked %+6.2f dB, heard %+6.2f dB  %s\n", c.file, modes[c.mode],
                    c.db, db, std::abs(db - c.db) <= 0.05 ? "PASS" : "FAIL");
    }
    fs::remove_all(folder);
    return 0;
}
