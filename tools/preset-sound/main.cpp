// voxliro-preset-sound [SONG] [FOLDER]
//
// Plays SONG (default: the demo song) once flat and once through each equalizer preset, all at
// the same time, each with voxliro-play on the engine's disk output at real-time pace, then prints
// per preset the peak, the samples the limiter bent or that clipped, and the loudness overall and
// in four frequency regions against the flat run. The raw outputs stay in FOLDER (default: a new
// folder in /tmp). Exit status 1 when a preset clipped.
#include "player/session/EqualizerPresets.h"
#include "tools/preset-sound/BandMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct CRun {
    std::string name;
    std::string bands; // comma-separated, as voxliro-play's --eq takes them
    std::string output;
    std::string log;
    pid_t pid = -1;
};

pid_t StartPlay(const CRun& run, const std::string& song) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    const int log = open(run.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        close(log);
    }
    const std::string output = "disk:" + run.output;
    execl(VOXLIRO_PLAY, VOXLIRO_PLAY, "--output", output.c_str(), "--eq", run.bands.c_str(),
          song.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

// The sample rate from the stream notification "112 HZ KBPS CHANNELS", 0 when there is none.
double SampleRate(const std::string& logPath) {
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("112 ", 0) == 0) {
            return std::atof(line.c_str() + 4);
        }
    }
    return 0;
}

std::vector<float> ReadSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy_n(bytes.data(), samples.size() * sizeof(float),
                reinterpret_cast<char*>(samples.data()));
    return samples;
}

double Decibels(double ratio) {
    return ratio > 0 ? 10 * std::log10(ratio) : -999;
}

} // namespace

int main(int argc, char** argv) {
    const std::string song = argc > 1 ? argv[1] : VOX_DEMO_SONG;
    std::string folder;
    if (argc > 2) {
        folder = argv[2];
    } else {
        char pattern[] = "/tmp/voxliro-presets-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 2;
        }
        folder = pattern;
    }

    std::vector<CRun> runs;
    runs.push_back({"(flat)", "0", "", "", -1});
    for (const CEqualizerPreset& preset : EqualizerPresets) {
        std::ostringstream bands;
        for (size_t i = 0; i < preset.bands.size(); ++i) {
            bands << (i ? "," : "") << int(preset.bands[i]);
        }
        runs.push_back({preset.name, bands.str(), "", "", -1});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[i].output = folder + "/" + std::to_string(i) + ".f32";
        runs[i].log = folder + "/" + std::to_string(i) + ".log";
        runs[i].pid = StartPlay(runs[i], song);
    }
    std::fprintf(stderr, "playing %s %zu times at once into %s ...\n", song.c_str(), runs.size(),
                 folder.c_str());
    bool failed = false;
    for (CRun& run : runs) {
        int status = 0;
        waitpid(run.pid, &status, 0);
        failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    const double rate = SampleRate(runs[0].log);
    if (failed || rate <= 0) {
        std::fprintf(stderr, "voxliro-preset-sound: a run of voxliro-play failed (logs in %s)\n",
                     folder.c_str());
        return 2;
    }

    const CBandLevels flat = MeasureBands(ReadSamples(runs[0].output), rate);
    std::printf("| preset | peak dBFS | > 0.9 | clipped | overall | %s | %s | %s | %s |\n",
                BandNames[0], BandNames[1], BandNames[2], BandNames[3]);
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    bool clipped = false;
    for (const CRun& run : runs) {
        const CBandLevels levels =
            &run == &runs[0] ? flat : MeasureBands(ReadSamples(run.output), rate);
        clipped |= levels.atFullScale > 0;
        std::printf("| %s | %.1f | %zu | %zu | %+.1f |", run.name.c_str(),
                    20 * std::log10(std::max(levels.peak, 1e-9)), levels.overLimiter,
                    levels.atFullScale, Decibels(levels.meanSquare / flat.meanSquare));
        for (size_t b = 0; b < 4; ++b) {
            std::printf(" %+.1f |", Decibels(levels.power[b] / flat.power[b]));
        }
        std::printf("\n");
    }
    std::printf("\n%zu frames at %.0f Hz per run; loudness in dB against the flat run.\n",
                flat.frames, rate);
    return clipped ? 1 : 0;
}
