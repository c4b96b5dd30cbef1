// bench_engine [--rounds N] [--realtime SECONDS] [FILE...]
//
// 1. Decoding speed, round by round, side by side on the same file: `mpg123 -q -t` (decoding
//    without output), voxliro-play on the unthrottled silent output (the whole program, as a child
//    process like mpg123), and the engine inside this process, plain and with the equalizer on and
//    a spectrum module fed as the player feeds it. For each: CPU time (user + system, all
//    threads), wall time and context switches (voluntary + involuntary, from getrusage).
//    Targets, in every round: the engine and voxliro-play reach at least 0.95x mpg123's
//    throughput (its CPU time over theirs), at least 0.75x with equalizer and spectrum; no run of
//    ours makes more than 20 context switches above the most of an mpg123 run (whatever the
//    song's length: the hand-over of frames costs none; other programs' load adds to both).
//    Per file: the median and the worst round of each against the target, and the fewest and
//    most switches of each beside mpg123's.
// 2. The end of a 3 s song on voxliro-play --unthrottled: from the input open to the end
//    reported, and from the end reported to the program's exit (median of at least ten runs).
//    Target: the exit follows within 20 ms.
// 3. Real-time playback on the default output (the sound device, or the silent real-time one)
//    with equalizer and spectrum on: CPU time and context switches per minute played. Target: at
//    most 2% of one core.
//
// Without files it makes a 4-minute stereo test song with sox and encodes it with lame at 128 and
// at 320 kbit/s in a temporary folder.
#include "engine/vox_engine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(const rusage& usage) {
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct SRun {
    double cpu = 0;    // seconds, user + system, all threads
    double wall = 0;   // seconds
    long switches = 0; // voluntary + involuntary context switches
    long involuntary = 0;
};

SRun Since(const rusage& before, const rusage& after, Clock::time_point start) {
    SRun run;
    run.cpu = CpuSeconds(after) - CpuSeconds(before);
    run.wall = std::chrono::duration<double>(Clock::now() - start).count();
    run.involuntary = after.ru_nivcsw - before.ru_nivcsw;
    run.switches = after.ru_nvcsw - before.ru_nvcsw + run.involuntary;
    return run;
}

// A child process with its standard output thrown away: its CPU time, wall time and switches.
SRun RunChild(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed on %s\n", args[0].c_str(), args.back().c_str());
        std::exit(1);
    }
    return Since(rusage{}, usage, start);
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

// The engine in this process, as fast as it decodes; `heard` gets the length heard.
SRun RunEngine(const std::string& file, bool effects, double* heard) {
    setenv("VOXLIRO_OUTPUT", "null", 1);
    setenv("VOXLIRO_CLOCK", "unthrottled", 1);
    CBenchPlayer player(effects);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    player.Start(file);
    *heard = player.WaitForEnd();
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    return Since(before, after, start);
}

// A stereo test song of `seconds` in `folder`, made with sox and encoded by lame at `kbps`.
std::string MakeSong(const std::filesystem::path& folder, int seconds, int kbps) {
    const std::string name = "song-" + std::to_string(seconds) + "-" + std::to_string(kbps);
    const std::string wav = (folder / (name + ".wav")).string();
    const std::string mp3 = (folder / (name + ".mp3")).string();
    const std::string length = std::to_string(seconds);
    const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + wav + "' synth " + length +
                             " pinknoise synth " + length + " sine mix 220-880 synth " + length +
                             " sine amod 3 vol 0.4 >/dev/null 2>&1 && lame --quiet -b " +
                             std::to_string(kbps) + " '" + wav + "' '" + mp3 + "'";
    if (std::system(make.c_str()) != 0) {
        std::fputs("could not make the test song (sox and lame needed)\n", stderr);
        std::exit(1);
    }
    std::filesystem::remove(wav);
    return mp3;
}

// voxliro-play on its unthrottled silent output: milliseconds from the input reported open to
// the end reported (decoding the song), and from the end reported to the program's exit.
std::pair<double, double> EndAndExit(const std::string& file) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(VOXLIRO_PLAY, VOXLIRO_PLAY, "--output", "null", "--unthrottled", file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    Clock::time_point opened{}, ended{};
    std::string pending;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0) {
        const auto now = Clock::now();
        pending.append(buffer, size_t(got));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "82 0" && opened == Clock::time_point{}) {
                opened = now;
            } else if (line == "78 3") {
                ended = now;
            }
        }
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const auto exited = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ended == Clock::time_point{}) {
        std::fprintf(stderr, "voxliro-play failed on %s\n", file.c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double, std::milli>(ended - opened).count(),
            std::chrono::duration<double, std::milli>(exited - ended).count()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const char* Verdict(bool pass) {
    return pass ? "PASS" : "FAIL";
}

// One way of decoding over the rounds on one file: its runs, and its throughput against mpg123's
// in the same round.
struct SSeries {
    const char* name;
    std::vector<SRun> runs;
    std::vector<double> ratios;

    double Worst() const { return *std::min_element(ratios.begin(), ratios.end()); }
    long MostSwitches() const {
        long most = 0;
        for (const SRun& run : runs) {
            most = std::max(most, run.switches);
        }
        return most;
    }
};

// The fewest and most context switches of a run, with the voluntary ones (the program's own
// waits; the involuntary ones are mostly other programs taking the core).
void PrintSwitches(const SSeries& series) {
    long fewest = LONG_MAX, most = 0, fewestVoluntary = LONG_MAX, mostVoluntary = 0;
    for (const SRun& run : series.runs) {
        fewest = std::min(fewest, run.switches);
        most = std::max(most, run.switches);
        fewestVoluntary = std::min(fewestVoluntary, run.switches - run.involuntary);
        mostVoluntary = std::max(mostVoluntary, run.switches - run.involuntary);
    }
    std::printf("%ld-%ld switches a run (voluntary %ld-%ld)\n", fewest, most, fewestVoluntary,
                mostVoluntary);
}

void PrintSeries(const SSeries& series, double target) {
    std::printf("  %-28s ", series.name);
    if (!series.ratios.empty()) {
        const double best = *std::max_element(series.ratios.begin(), series.ratios.end());
        std::printf("%.2fx mpg123 (worst %.2fx, best %.2fx; target >= %.2fx: %s), ",
                    Median(series.ratios), series.Worst(), best, target,
                    Verdict(series.Worst() >= target));
    }
    PrintSwitches(series);
}

void PrintRun(const char* name, const SRun& run, double mpg123Cpu) {
    std::printf("  %-28s %7.3f s CPU %7.3f s wall %6ld switches (%ld involuntary)", name, run.cpu,
                run.wall, run.switches, run.involuntary);
    if (mpg123Cpu > 0) {
        std::printf("  %.2fx mpg123", mpg123Cpu / run.cpu);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    double realtimeSeconds = 30;
    int rounds = 5;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--realtime") == 0 && i + 1 < argc) {
            realtimeSeconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            files.emplace_back(argv[i]);
        }
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-engine-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (files.empty()) {
        files.push_back(MakeSong(folder, 240, 128));
        files.push_back(MakeSong(folder, 240, 320));
    }

    constexpr double kTarget = 0.95, kEffectsTarget = 0.75;
    constexpr long kSwitchesAbove = 20;
    // The worst round of each, as a ratio of throughput to mpg123's in the same round, and the
    // most switches of a run, ours and mpg123's.
    double worstProgram = 1e9, worstPlain = 1e9, worstEffects = 1e9;
    long mostOurs = 0, mostMpg123 = 0;
    for (const std::string& file : files) {
        SSeries mpg123{"mpg123 -t", {}, {}};
        SSeries program{"voxliro-play --unthrottled", {}, {}};
        SSeries plain{"engine, plain", {}, {}};
        SSeries effects{"engine, equalizer + spectrum", {}, {}};
        double heard = 0;
        // Each way once unmeasured: the file and the programs' libraries in the page cache.
        RunChild({"mpg123", "-q", "-t", file});
        RunChild({VOXLIRO_PLAY, "--output", "null", "--unthrottled", file});
        RunEngine(file, false, &heard);
        std::printf("%s: %.1f s of audio\n", file.c_str(), heard);
        for (int round = 1; round <= rounds; ++round) {
            const SRun reference = RunChild({"mpg123", "-q", "-t", file});
            const SRun runs[] = {
                RunChild({VOXLIRO_PLAY, "--output", "null", "--unthrottled", file}),
                RunEngine(file, false, &heard), RunEngine(file, true, &heard)};
            std::printf("round %d\n", round);
            PrintRun(mpg123.name, reference, 0);
            mpg123.runs.push_back(reference);
            SSeries* series[] = {&program, &plain, &effects};
            for (size_t way = 0; way < 3; ++way) {
                PrintRun(series[way]->name, runs[way], reference.cpu);
                series[way]->runs.push_back(runs[way]);
                series[way]->ratios.push_back(reference.cpu / runs[way].cpu);
            }
        }
        std::printf("%s over %d rounds, median of the rounds:\n", file.c_str(), rounds);
        PrintSeries(mpg123, 0);
        PrintSeries(program, kTarget);
        PrintSeries(plain, kTarget);
        PrintSeries(effects, kEffectsTarget);
        worstProgram = std::min(worstProgram, program.Worst());
        worstPlain = std::min(worstPlain, plain.Worst());
        worstEffects = std::min(worstEffects, effects.Worst());
        mostMpg123 = std::max(mostMpg123, mpg123.MostSwitches());
        mostOurs = std::max(
            {mostOurs, program.MostSwitches(), plain.MostSwitches(), effects.MostSwitches()});
    }
    const bool decodingPass =
        worstProgram >= kTarget && worstPlain >= kTarget && worstEffects >= kEffectsTarget;
    std::printf("worst round of all files: voxliro-play %.2fx, engine plain %.2fx (targets >= "
                "%.2fx), equalizer + spectrum %.2fx (target >= %.2fx)  %s\n",
                worstProgram, worstPlain, kTarget, worstEffects, kEffectsTarget,
                Verdict(decodingPass));
    const bool switchesPass = mostOurs <= mostMpg123 + kSwitchesAbove;
    std::printf("most context switches of a run: ours %ld, mpg123 %ld (target: ours <= mpg123's "
                "+ %ld)  %s\n",
                mostOurs, mostMpg123, kSwitchesAbove, Verdict(switchesPass));

    // The end of a short song: reported as soon as its last frame is decoded, and the program
    // gone at once after it (no thread waiting for a tick).
    const std::string shortSong = MakeSong(folder, 3, 192);
    std::vector<double> decoding, leaving;
    for (int round = 0; round < std::max(rounds, 10); ++round) {
        const auto [decoded, left] = EndAndExit(shortSong);
        decoding.push_back(decoded);
        leaving.push_back(left);
    }
    const double leavingMs = Median(leaving);
    const bool endPass = leavingMs <= 20;
    std::printf("voxliro-play --unthrottled on a 3 s song (median of %zu): open to end reported "
                "%.1f ms, end reported to exit %.1f ms (slowest %.1f ms)  %s (target <= 20 ms)\n",
                leaving.size(), Median(decoding), leavingMs,
                *std::max_element(leaving.begin(), leaving.end()), Verdict(endPass));

    bool realtimePass = true;
    if (realtimeSeconds > 0) {
        setenv("VOXLIRO_OUTPUT", "default", 1);
        setenv("VOXLIRO_CLOCK", "realtime", 1);
        CBenchPlayer player(true);
        player.Start(files.front());
        std::this_thread::sleep_for(std::chrono::seconds(1)); // opened and running
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(realtimeSeconds));
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const SRun run = Since(before, after, start);
        const double percent = 100 * run.cpu / run.wall;
        realtimePass = percent <= 2.0;
        std::printf("real-time playback, equalizer + spectrum, default output: %.2f s CPU and %.0f "
                    "context switches (%.0f involuntary) per minute, %.2f%% of one core  %s "
                    "(target <= 2%%)\n",
                    run.cpu * 60 / run.wall, double(run.switches) * 60 / run.wall,
                    double(run.involuntary) * 60 / run.wall, percent, Verdict(realtimePass));
    }
    std::filesystem::remove_all(folder);
    return decodingPass && switchesPass && endPass && realtimePass ? 0 : 1;
}
