// bench_engine [--realtime SECONDS] [FILE...]
//
// 1. Decoding speed: every file is decoded by `mpg123 -q -t` (decoding without output) and by the
//    engine on its unthrottled silent output; the CPU time of each is compared (best of five).
//    Target: the engine reaches at least 0.9x mpg123's throughput.
// 2. The same with the equalizer on and a spectrum module fed as the player feeds it.
//    Target: at least 0.75x mpg123's throughput.
// 3. Real-time playback on the default output (the sound device, or the silent real-time one)
//    with equalizer and spectrum on: CPU time per minute played. Target: at most 2% of one core.
//
// Without files it makes a 4-minute stereo test song with sox and lame in a temporary folder.
#include "engine/vox_engine.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpu() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

struct SRun {
    double cpu = 0;
    double wall = 0;
};

// CPU time of `mpg123 -q -t file` (a child process).
SRun RunMpg123(const std::string& file) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execlp("mpg123", "mpg123", "-q", "-t", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "mpg123 failed on %s\n", file.c_str());
        std::exit(1);
    }
    return {CpuSeconds(usage), std::chrono::duration<double>(Clock::now() - start).count()};
}

// --- a spectrum module as the player makes it: analyse 64 samples, redraw 90 x 34 pixels ---

struct SSpectrum {
    VoxFftAnalyzer* analyzer = nullptr;
    uint32_t pixels[90 * 34] = {};
    unsigned levels[32] = {};
};

int ModuleProbe(const char* name) {
    return std::strncmp(name, "sample-spectrum", 15) == 0 ? 0 : -1;
}
int ModuleQuery(VoxModuleInfo*, uint32_t) {
    return 0;
}
int ModuleCreate(void** handler, const char*, VoxPlayer*, void* context,
                 const VoxModuleServices* services) {
    void* window = nullptr;
    if (const int error = services->get_environment(context, "CLIENT.FEEDBACK-WINDOW", &window)) {
        return error;
    }
    auto* spectrum = new SSpectrum;
    fft_analyzer_new(&spectrum->analyzer);
    *handler = spectrum;
    return 0;
}
int ModuleDestroy(void* handler) {
    auto* spectrum = static_cast<SSpectrum*>(handler);
    fft_analyzer_delete(spectrum->analyzer);
    delete spectrum;
    return 0;
}
int ModuleIdle(void*) {
    return 0;
}
int ModuleEvent(void* handler, const VoxSampleBlock* block) {
    auto* spectrum = static_cast<SSpectrum*>(handler);
    const int count = block->samples < 64 ? block->samples : 64;
    fft_analyzer_set_samples(spectrum->analyzer, block->data, count);
    uint8_t bands[32];
    fft_analyzer_get_spectrum(spectrum->analyzer, bands, 32);
    std::memset(spectrum->pixels, 0xFF, sizeof spectrum->pixels);
    for (int bar = 1; bar < 18; ++bar) {
        unsigned& level = spectrum->levels[bar];
        level = (std::min(bands[bar + 1] / 2u, 32u) + level) / 2;
        for (unsigned row = 0; row < level; ++row) {
            for (int x = 0; x < 4; ++x) {
                spectrum->pixels[row * 90 + unsigned(bar * 5 + x)] = 0xFDC689;
            }
        }
    }
    return 0;
}
int ModuleEntry(VoxFeedbackModule* module) {
    *module = {VOX_ENGINE_API_VERSION,
               ModuleProbe,
               ModuleQuery,
               ModuleCreate,
               ModuleDestroy,
               ModuleIdle,
               ModuleIdle,
               nullptr,
               ModuleEvent};
    return 0;
}

// --- one engine player, driven as the player drives it ---

class CBenchPlayer {
public:
    explicit CBenchPlayer(bool effects) {
        vox_player_new(&m_player, &CBenchPlayer::OnNotify, this);
        if (!effects) {
            return;
        }
        // The "NORMAL" curve of the player's equalizer: a real, non-flat curve.
        static const int8_t curve[32] = {0,  0,  0,  0,  2,  3,  4,  5,  6,  7,  9,
                                         11, 13, 15, 16, 16, 18, 19, 20, 20, 20, 20,
                                         18, 17, 16, 14, 13, 13, 13, 13, 12, 11};
        int8_t bands[64];
        std::memcpy(bands, curve, 32);
        std::memcpy(bands + 32, curve, 32);
        Send(VOX_CMD_EQUALIZER, 0, nullptr, bands);
        static int window;
        char entry[64];
        std::snprintf(entry, sizeof entry, "function@%08lx",
                      reinterpret_cast<unsigned long>(&ModuleEntry));
        Send(34, 1);
        Send(139, 100);
        Send(VOX_CMD_ENVIRONMENT, 0, "CLIENT.FEEDBACK-WINDOW", &window);
        Send(VOX_CMD_FEEDBACK_MODULE, 0, entry);
        Send(VOX_CMD_FEEDBACK_HANDLER, 0, "sample-spectrum");
        Send(VOX_CMD_FEEDBACK_START);
    }
    ~CBenchPlayer() { vox_player_delete(m_player); }

    void Start(const std::string& file) {
        {
            std::lock_guard lock(m_mutex);
            m_ended = false;
        }
        Send(VOX_CMD_INPUT_OPEN, 0, file.c_str());
        Send(VOX_CMD_PLAY);
    }

    // Waits for the end; returns the length heard, from the last timecode.
    double WaitForEnd() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ended; });
        return m_heard;
    }

private:
    static void OnNotify(void* self, const VoxNotification* n) {
        auto* player = static_cast<CBenchPlayer*>(self);
        if (n->code == VOX_NOTIFY_TIMECODE) {
            const auto& time = n->data.timecode;
            std::lock_guard lock(player->m_mutex);
            player->m_heard =
                time.hours * 3600.0 + time.minutes * 60.0 + time.seconds + time.hundredths / 100.0;
        }
        if ((n->code == VOX_NOTIFY_PLAYER_STATE && n->data.state == VOX_STATE_EOF) ||
            (n->code == VOX_NOTIFY_INPUT_STATE && n->data.state == VOX_INPUT_CLOSED)) {
            std::lock_guard lock(player->m_mutex);
            player->m_ended = true;
            player->m_changed.notify_all();
        }
    }
    void Send(uint32_t code, uint32_t value = 0, const char* text = nullptr,
              const void* data = nullptr) {
        vox_control_send_simple(m_player, code, value, text, data);
    }

    VoxPlayer* m_player = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ended = false;
    double m_heard = 0;
};

struct SEngineRun : SRun {
    double audio = 0;
};

SEngineRun RunEngine(const std::string& file, bool effects) {
    setenv("VOXLIRO_OUTPUT", "null", 1);
    setenv("VOXLIRO_CLOCK", "unthrottled", 1);
    CBenchPlayer player(effects);
    const double cpu = ProcessCpu();
    const auto start = Clock::now();
    player.Start(file);
    SEngineRun run;
    run.audio = player.WaitForEnd();
    run.cpu = ProcessCpu() - cpu;
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

std::string MakeSong(const std::filesystem::path& folder) {
    const std::string wav = (folder / "song.wav").string();
    const std::string mp3 = (folder / "song.mp3").string();
    const std::string make =
        "sox -n -r 44100 -c 2 -b 16 '" + wav +
        "' synth 240 pinknoise synth 240 sine mix 220-880 synth 240 sine amod 3 vol 0.4 "
        ">/dev/null 2>&1 && lame --quiet -b 192 '" +
        wav + "' '" + mp3 + "'";
    if (std::system(make.c_str()) != 0) {
        std::fputs("could not make the test song (sox and lame needed)\n", stderr);
        std::exit(1);
    }
    std::filesystem::remove(wav);
    return mp3;
}

const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

} // namespace

int main(int argc, char** argv) {
    double realtimeSeconds = 30;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--realtime") == 0 && i + 1 < argc) {
            realtimeSeconds = std::atof(argv[++i]);
        } else {
            files.emplace_back(argv[i]);
        }
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-engine-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (files.empty()) {
        files.push_back(MakeSong(folder));
    }

    double audio = 0;
    double mpg123Cpu = 0, plainCpu = 0, effectsCpu = 0;
    for (const std::string& file : files) {
        double best[3] = {1e9, 1e9, 1e9};
        double heard = 0;
        for (int round = 0; round < 5; ++round) {
            best[0] = std::min(best[0], RunMpg123(file).cpu);
            const SEngineRun plain = RunEngine(file, false);
            best[1] = std::min(best[1], plain.cpu);
            best[2] = std::min(best[2], RunEngine(file, true).cpu);
            heard = plain.audio;
        }
        audio += heard;
        mpg123Cpu += best[0];
        plainCpu += best[1];
        effectsCpu += best[2];
    }
    const double plainRatio = mpg123Cpu / plainCpu;
    const double effectsRatio = mpg123Cpu / effectsCpu;
    std::printf("audio decoded: %.1f s in %zu file(s)\n", audio, files.size());
    std::printf("mpg123 -t:                      %.3f s CPU (%.0fx real time)\n", mpg123Cpu,
                audio / mpg123Cpu);
    std::printf("engine, plain:                  %.3f s CPU (%.0fx real time), %.2fx mpg123  %s "
                "(target >= 0.90x)\n",
                plainCpu, audio / plainCpu, plainRatio, Verdict(plainRatio >= 0.9));
    std::printf("engine, equalizer + spectrum:   %.3f s CPU (%.0fx real time), %.2fx mpg123  %s "
                "(target >= 0.75x)\n",
                effectsCpu, audio / effectsCpu, effectsRatio, Verdict(effectsRatio >= 0.75));

    bool realtimePass = true;
    if (realtimeSeconds > 0) {
        setenv("VOXLIRO_OUTPUT", "default", 1);
        setenv("VOXLIRO_CLOCK", "realtime", 1);
        CBenchPlayer player(true);
        player.Start(files.front());
        std::this_thread::sleep_for(std::chrono::seconds(1)); // opened and running
        const double cpu = ProcessCpu();
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(realtimeSeconds));
        const double used = ProcessCpu() - cpu;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double percent = 100 * used / wall;
        realtimePass = percent <= 2.0;
        std::printf("real-time playback, equalizer + spectrum, default output: %.2f s CPU per "
                    "minute, %.2f%% of one core  %s (target <= 2%%)\n",
                    used * 60 / wall, percent, Verdict(realtimePass));
    }
    std::filesystem::remove_all(folder);
    return plainRatio >= 0.9 && effectsRatio >= 0.75 && realtimePass ? 0 : 1;
}
