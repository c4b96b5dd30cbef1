// The stamp-snapping experiment: does moving a stamp to the sharpest rise of the voice near the
// press bring it closer to where the singing starts? Makes its own test set: 24 Korean lines spoken
// by espeak-ng over a generated backing track (drums and a pad, 100 beats per minute), each line at
// a known moment, encoded with lame and decoded by the engine. Simulated users (a lag of 150-250
// ms each, +-40 ms of jitter a press) press at every line; prints the median and 95th percentile
// of |stamp - true start| for raw presses, with the user's reaction offset (measured as
// "박자 맞추기" does: the median of eight taps), and with snapping after the offset, and whether
// snapping passes its gate (it halves the offset's median and does not worsen its 95th
// percentile). Usage: bench_snap_stamps [users]
#include "engine/vox_engine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kBeat = 0.6; // seconds
constexpr int kWindowMs = 250;
constexpr int kHop = 256;     // frames between spectra: 5.8 ms
constexpr int kFrames = 1024; // frames a spectrum

const char* const kLines[] = {
    "너를 처음 만난 그날 밤", "하늘엔 별이 가득했지",    "작은 꽃잎 하나 내려앉네",
    "천천히 걸어도 괜찮아",   "햇살이 우리 곁에 있으니", "라라라 노래하며 걸어가자",
    "내일도 오늘처럼 맑기를", "바람이 불어오는 길 위에", "우리가 함께한 시간들",
    "멀리서 들려오는 노래",   "눈을 감으면 떠오르는",    "기억 속의 작은 정원",
    "비가 내리는 오후에",     "창밖을 바라보며",         "너의 이름을 불러본다",
    "다시 만날 그날까지",     "꿈을 꾸는 밤하늘",        "손을 잡고 걸어가요",
    "봄이 오면 피어나는",     "사랑이라는 이름으로",     "오늘도 노래를 부르네",
    "저 멀리 산 너머로",      "파도가 부서지는 바다",    "마지막 인사를 전하며",
};

std::vector<float> Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        std::exit(1);
    }
    const QByteArray bytes = process.readAllStandardOutput();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// One spoken line, mono floats at kRate.
std::vector<float> Speak(const QString& folder, const char* text) {
    const QString wav = folder + QStringLiteral("/line.wav");
    Run(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("ko"),
                                      QStringLiteral("-w"), wav, QString::fromUtf8(text)});
    return Run(QStringLiteral("sox"),
               {wav, QStringLiteral("-r"), QString::number(kRate), QStringLiteral("-c"),
                QStringLiteral("1"), QStringLiteral("-t"), QStringLiteral("f32"),
                QStringLiteral("-")});
}

// Drums (kick every beat, snare on 2 and 4, hats every half beat) and a pad of three sines whose
// chord changes every two bars.
std::vector<float> Backing(double seconds, std::mt19937& random) {
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    std::uniform_real_distribution<float> noise(-1, 1);
    const auto hit = [&](double at, double length, auto&& sample) {
        const auto start = size_t(at * kRate);
        for (size_t i = 0; i < size_t(length * kRate) && start + i < out.size(); ++i) {
            out[start + i] += sample(double(i) / kRate);
        }
    };
    for (int beat = 0; beat * kBeat < seconds; ++beat) {
        const double at = beat * kBeat;
        hit(at, 0.25, [](double t) {
            return float(0.6 * std::sin(2 * M_PI * (50 + 60 * std::exp(-t * 30)) * t) *
                         std::exp(-t * 12));
        });
        if (beat % 2 == 1) {
            hit(at, 0.15,
                [&](double t) { return float(0.35 * noise(random) * std::exp(-t * 25)); });
        }
        for (const double half : {0.0, kBeat / 2}) {
            float last = 0;
            hit(at + half, 0.04, [&](double t) {
                const float white = noise(random);
                const float high = white - last; // a crude high-pass
                last = white;
                return float(0.12 * high * std::exp(-t * 90));
            });
        }
    }
    const double chords[][3] = {
        {220, 277.2, 329.6}, {196, 246.9, 293.7}, {174.6, 220, 261.6}, {196, 246.9, 311.1}};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const auto& chord = chords[size_t(t / (8 * kBeat)) % 4];
        double pad = 0;
        for (const double f : chord) {
            pad += std::sin(2 * M_PI * f * t);
        }
        out[i] += float(0.06 * pad * (0.8 + 0.2 * std::sin(2 * M_PI * 0.3 * t)));
    }
    return out;
}

// Where the voice begins in a spoken line: the first 5 ms whose peak passes 0.05.
size_t VoiceStart(const std::vector<float>& line) {
    for (size_t i = 0; i + 220 < line.size(); i += 220) {
        float peak = 0;
        for (size_t k = i; k < i + 220; ++k) {
            peak = std::max(peak, std::fabs(line[k]));
        }
        if (peak > 0.05f) {
            return i;
        }
    }
    return 0;
}

std::vector<float> Decode(const QString& path) {
    VoxDecoder* decoder = nullptr;
    int32_t rate = 0;
    int64_t frames = 0;
    if (vox_decoder_open(&decoder, QFile::encodeName(path).constData(), &rate, &frames) != VOX_OK) {
        std::fprintf(stderr, "the test song does not decode\n");
        std::exit(1);
    }
    std::vector<float> mono;
    std::vector<float> block(4096 * 2);
    while (const int64_t got = vox_decoder_read(decoder, block.data(), 4096)) {
        for (int64_t i = 0; i < got; ++i) {
            mono.push_back((block[size_t(i) * 2] + block[size_t(i) * 2 + 1]) / 2);
        }
    }
    vox_decoder_delete(decoder);
    return mono;
}

// How sharply the voice's bands (about 170 Hz to 4 kHz) grow louder at each kHop frames: their
// energy over the next 200 ms against the 200 ms before, through the engine's FFT (8-bit
// samples, so the song is first scaled to its peak). A first version took the spectral flux of
// the same bands; it followed drum hits and syllables inside the lines (bench/README.md).
std::vector<float> VoiceRise(const std::vector<float>& song) {
    float peak = 0.001f;
    for (const float x : song) {
        peak = std::max(peak, std::fabs(x));
    }
    VoxFftAnalyzer* fft = nullptr;
    fft_analyzer_new(&fft);
    std::vector<float> energies;
    std::vector<int8_t> samples(kFrames);
    std::vector<uint8_t> bands(256);
    for (size_t at = 0; at + kFrames <= song.size(); at += kHop) {
        for (int i = 0; i < kFrames; ++i) {
            samples[size_t(i)] = int8_t(std::lround(song[at + size_t(i)] / peak * 127));
        }
        fft_analyzer_set_samples(fft, samples.data(), kFrames);
        fft_analyzer_get_spectrum(fft, bands.data(), 256);
        float energy = 0;
        for (size_t band = 2; band <= 46; ++band) {
            energy += float(bands[band]) * float(bands[band]);
        }
        energies.push_back(energy);
    }
    fft_analyzer_delete(fft);
    const size_t span = size_t(0.2 * kRate / kHop);
    std::vector<double> sums(energies.size() + 1, 0);
    for (size_t i = 0; i < energies.size(); ++i) {
        sums[i + 1] = sums[i] + energies[i];
    }
    std::vector<float> rise(energies.size(), 0);
    for (size_t i = span; i + span < energies.size(); ++i) {
        const double before = sums[i] - sums[i - span];
        const double after = sums[i + span] - sums[i];
        rise[i] = float(after / (before + 1e5));
    }
    return rise;
}

// The moment (ms) of the sharpest rise within the window around `ms`; the value of a hop stands
// for the middle of its spectrum's frames.
double Snap(const std::vector<float>& rise, double ms) {
    const auto hopOf = [](double at) { return (at / 1000 * kRate - kFrames / 2.0) / kHop; };
    const auto from = size_t(std::max(0.0, std::ceil(hopOf(ms - kWindowMs))));
    const auto to = std::min(rise.size(), size_t(std::max(0.0, hopOf(ms + kWindowMs))) + 1);
    size_t best = from;
    for (size_t i = from; i < to; ++i) {
        if (rise[i] > rise[best]) {
            best = i;
        }
    }
    return from < to ? (double(best) * kHop + kFrames / 2.0) * 1000 / kRate : ms;
}

struct SFigures {
    double median, p95;
};

SFigures Figures(std::vector<double> errors) {
    std::sort(errors.begin(), errors.end());
    return {errors[errors.size() / 2], errors[size_t(double(errors.size()) * 0.95)]};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int users = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir folder;
    std::mt19937 random(34);

    // Lines two bars apart, each starting somewhere in its first beat.
    const double seconds = 4 + double(std::size(kLines)) * 8 * kBeat + 4;
    std::vector<float> song = Backing(seconds, random);
    std::vector<double> truth; // ms
    std::uniform_real_distribution<double> within(0, kBeat);
    for (size_t i = 0; i < std::size(kLines); ++i) {
        const std::vector<float> line = Speak(folder.path(), kLines[i]);
        const double at = 4 + double(i) * 8 * kBeat + within(random);
        const auto start = size_t(at * kRate);
        for (size_t k = 0; k < line.size() && start + k < song.size(); ++k) {
            song[start + k] += 0.7f * line[k];
        }
        truth.push_back((double(start) + double(VoiceStart(line))) * 1000 / kRate);
    }
    const QString raw = folder.filePath(QStringLiteral("song.f32"));
    const QString mp3 = folder.filePath(QStringLiteral("song.mp3"));
    {
        QFile out(raw);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(song.data()),
                      qint64(song.size() * sizeof(float))) != qint64(song.size() * sizeof(float))) {
            std::fprintf(stderr, "cannot write the test song\n");
            return 1;
        }
    }
    Run(QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("sox -t f32 -r %1 -c 1 '%2' -t wav - | lame --quiet "
                                              "-b 128 - '%3'")
                                   .arg(kRate)
                                   .arg(raw, mp3)});
    const std::vector<float> rise = VoiceRise(Decode(mp3));

    std::vector<double> rawErrors, offsetErrors, snapErrors, snapSigned;
    std::uniform_real_distribution<double> lagOf(150, 250);
    std::uniform_real_distribution<double> jitter(-40, 40);
    for (int user = 0; user < users; ++user) {
        const double lag = lagOf(random);
        // "박자 맞추기": the median of eight taps, rounded to 10 ms.
        std::vector<double> taps;
        for (int i = 0; i < 8; ++i) {
            taps.push_back(lag + jitter(random));
        }
        std::sort(taps.begin(), taps.end());
        const double offset = std::round((taps[3] + taps[4]) / 2 / 10) * 10;
        for (const double start : truth) {
            const double press = start + lag + jitter(random);
            rawErrors.push_back(std::fabs(press - start));
            offsetErrors.push_back(std::fabs(press - offset - start));
            const double snapped = Snap(rise, press - offset) - start;
            snapErrors.push_back(std::fabs(snapped));
            snapSigned.push_back(snapped);
        }
    }
    const SFigures rawFigures = Figures(rawErrors);
    const SFigures offsetFigures = Figures(offsetErrors);
    const SFigures snapFigures = Figures(snapErrors);
    std::printf("%zu lines, %d simulated users (lag 150-250 ms, jitter +-40 ms), window +-%d ms\n",
                std::size(kLines), users, kWindowMs);
    std::printf("stamp error |stamp - start|: median / 95th percentile\n");
    std::printf("  raw presses       %6.1f / %6.1f ms\n", rawFigures.median, rawFigures.p95);
    std::printf("  reaction offset   %6.1f / %6.1f ms\n", offsetFigures.median, offsetFigures.p95);
    std::printf("  offset + snapping %6.1f / %6.1f ms\n", snapFigures.median, snapFigures.p95);
    std::sort(snapSigned.begin(), snapSigned.end());
    std::printf("  snapped stamps' median signed error %+.1f ms (late is positive)\n",
                snapSigned[snapSigned.size() / 2]);
    const bool pass =
        snapFigures.median * 2 <= offsetFigures.median && snapFigures.p95 <= offsetFigures.p95;
    std::printf("%s (snapping halves the offset's median and keeps its 95th percentile)\n",
                pass ? "PASS" : "FAIL");
    return 0;
}
