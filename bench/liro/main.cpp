// Measures, in one run, reading the timed lyrics of SONGS songs (1,000 unless told) of mixed
// sources (a quarter each: the suite's own block, an ID3v2 SYLT frame, a .lrc file beside the
// song, nothing), and prints PASS or FAIL:
//  (a) LoadTimedLyrics on every song, in this process, against opening and reading the same
//      songs' tails (ReadSongTail: the tag and the block as bytes): at most 3 times; the bare
//      floor (open + pread of the last 192 bytes + close) is printed for the record;
//  (b) `liro show FOLDER` (one process, output to /dev/null) against mutagen reading the same
//      files' ID3 tags and SYLT frames in one python process (mutagen_show.py): at most half;
//  (c) for the record, one `liro show FILE` process per song of the first 1,000, as a collection
//      was read before.
// Each figure is the best of several rounds, wall-clock time, since the machine may be shared;
// a larger collection gets fewer rounds. Every song holds the same few MPEG frames, so that
// 100,000 of them take some 400 MB: every reading here looks at the tags and the tail only.
// usage: bench_liro [--songs SONGS] [FOLDER]   (songs are made in a new folder under FOLDER,
// default /tmp, and removed at the end)

#include "lyrics/Id3v2Tag.h"
#include "lyrics/Lrc.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"
#include "lyrics/SongFile.h"
#include "lyrics/TagRecord.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace lyrics;

namespace fs = std::filesystem;
extern char** environ;

namespace {

double Now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double BestOf(int rounds, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double start = Now();
        work();
        best = std::min(best, Now() - start);
    }
    return best;
}

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a program with its output to /dev/null; false when it cannot start or fails.
bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    const bool ok = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                    ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

bool Report(const char* what, double ours, double reference, double limit) {
    const double ratio = ours / reference;
    const bool pass = ratio <= limit;
    std::printf("%-62s %9.1f ms vs %9.1f ms  ratio %5.2f (target <= %.1f)  %s\n", what, ours * 1e3,
                reference * 1e3, ratio, limit, pass ? "PASS" : "FAIL");
    return pass;
}

// A song's 40 lines, Korean and ASCII.
CLyricsDocument Lyrics(int song) {
    CLyricsDocument doc;
    doc.header.title = "\xC1\xA6\xB8\xF1 " + std::to_string(song); // 제목
    doc.header.artist = "\xB0\xA1\xBC\xF6";                        // 가수
    for (int i = 0; i < 40; ++i)
        doc.lines.push_back({lyrics::CTime::FromTenths(50 + 37 * i),
                             "\xB0\xA1\xBB\xE7 line " + std::to_string(i) + " of the song"});
    return doc;
}

// The first bytes of the fixture's audio: a few MPEG frames.
constexpr std::size_t kAudioBytes = 2048;

std::vector<std::string> MakeSongs(const fs::path& dir, int count, std::array<int, 4>& counts) {
    const std::string audio = Slurp(fs::path(VOX_FIXTURES) / "untagged.mp3").substr(0, kAudioBytes);
    std::vector<std::string> songs;
    for (int i = 0; i < count; ++i) {
        const fs::path song =
            dir / ("disc" + std::to_string(i / 100)) / ("song" + std::to_string(i) + ".mp3");
        fs::create_directories(song.parent_path());
        const CLyricsDocument doc = Lyrics(i);
        const CLyricsHeader& h = doc.header;
        switch (i % 4) {
        case 0: { // the suite's own block and ID3v1 tag
            const std::string markup = *ComposeMarkup(doc);
            Spit(song, audio + WrittenBlock(markup) + BuildTagRecord(h));
            break;
        }
        case 1:
            Spit(song, *RenderId3v2("", doc) + audio);
            break;
        case 2: {
            Spit(song, audio);
            Spit(fs::path(song).replace_extension(".lrc"), LrcText(doc));
            break;
        }
        default:
            Spit(song, audio);
        }
        ++counts[static_cast<std::size_t>(i % 4)];
        songs.push_back(song);
    }
    return songs;
}

// 100000 as "100,000".
std::string Thousands(int n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    int count = 1000;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--songs") {
        count = std::atoi(args[1].c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (count < 4 || args.size() > 1) {
        std::fprintf(stderr, "usage: bench_liro [--songs SONGS (4 or more)] [FOLDER]\n");
        return 2;
    }
    // Rounds for 1,000 songs, fewer for more (at least `least`).
    const auto rounds = [count](int atThousand, int least) {
        return std::max(least, atThousand * 1000 / count);
    };
    char pattern[] = "liro-bench-XXXXXX";
    const fs::path base = args.empty() ? "/tmp" : args[0];
    const std::string templ = (base / pattern).string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        std::perror("bench_liro");
        return 1;
    }
    const fs::path dir = name.data();
    std::array<int, 4> made{};
    const std::vector<std::string> songs = MakeSongs(dir, count, made);
    const std::string total = Thousands(count);

    // Every song must read from the source it was made with.
    std::array<int, 4> found{};
    for (const std::string& song : songs)
        ++found[static_cast<std::size_t>(LoadTimedLyrics(song).source)];
    std::printf("%s songs: %s with the own block, %s with SYLT, %s with a .lrc, %s without; "
                "the loader found %s, %s, %s, %s\n",
                total.c_str(), Thousands(made[0]).c_str(), Thousands(made[1]).c_str(),
                Thousands(made[2]).c_str(), Thousands(made[3]).c_str(), Thousands(found[1]).c_str(),
                Thousands(found[2]).c_str(), Thousands(found[3]).c_str(),
                Thousands(found[0]).c_str());
    const bool sourcesRight =
        found[1] == made[0] && found[2] == made[1] && found[3] == made[2] && found[0] == made[3];

    std::size_t lines = 0;
    std::size_t tailBytes = 0;
    double loader = 1e300;
    double tails = 1e300;
    // Rounds of the loader and of the tails alternate, so that both see the same state of the
    // machine. The tails: opening and reading the songs' ends (the tag and the lyrics block, as
    // bytes, unparsed).
    for (int round = 0; round < rounds(15, 3); ++round) {
        loader = std::min(loader, BestOf(1, [&] {
                              for (const std::string& song : songs)
                                  lines += LoadTimedLyrics(song).lines.size();
                          }));
        tails = std::min(tails, BestOf(1, [&] {
                             for (const std::string& song : songs) {
                                 const CSongTail tail = ReadSongTail(song);
                                 tailBytes += tail.blockText.size() + tail.tagRecord.size();
                             }
                         }));
    }
    // Where the time goes: each source's songs alone.
    const char* names[] = {"none", "own block", "SYLT", ".lrc"};
    for (int source : {1, 2, 3, 0}) {
        const int kind =
            (source + 3) % 4; // the songs were made in the order block, SYLT, lrc, none
        const double t = BestOf(rounds(9, 3), [&] {
            for (std::size_t i = static_cast<std::size_t>(kind); i < songs.size(); i += 4)
                lines += LoadTimedLyrics(songs[i]).lines.size();
        });
        std::printf("    LoadTimedLyrics of the %s songs with %-9s %8.1f ms\n",
                    Thousands(made[static_cast<std::size_t>(kind)]).c_str(), names[source],
                    t * 1e3);
    }
    std::size_t read = 0;
    const double floor = BestOf(rounds(9, 3), [&] {
        char buffer[192];
        for (const std::string& song : songs) {
            const int fd = ::open(song.c_str(), O_RDONLY | O_CLOEXEC);
            struct stat st {};
            ::fstat(fd, &st);
            read += ::pread(fd, buffer, sizeof buffer, st.st_size - 192) == 192;
            ::close(fd);
        }
    });
    std::printf("    for the record: LoadTimedLyrics / open+pread 192+close %.1f ms vs %.1f ms, "
                "ratio %.2f\n",
                loader * 1e3, floor * 1e3, loader / floor);
    const std::string loading = "(a) LoadTimedLyrics of " + total + " songs / ReadSongTail";
    const bool a =
        lines > 0 && read > 0 && tailBytes > 0 && Report(loading.c_str(), loader, tails, 3.0);

    bool ran = true;
    double liro = 1e300;
    double mutagen = 1e300;
    // Rounds of the two alternate, so that both see the same state of the machine.
    for (int round = 0; round < rounds(5, 3); ++round) {
        liro = std::min(liro, BestOf(1, [&] { ran = Run({LIRO, "show", dir.string()}) && ran; }));
        mutagen = std::min(mutagen, BestOf(1, [&] {
                               ran = Run({"/usr/bin/python3", MUTAGEN_SCRIPT, dir.string()}) && ran;
                           }));
    }
    const std::string showing = "(b) liro show FOLDER of " + total + " songs / mutagen";
    const bool b = ran && Report(showing.c_str(), liro, mutagen, 0.5);

    const std::size_t single = std::min<std::size_t>(songs.size(), 1000);
    const double perSong = BestOf(1, [&] {
        for (std::size_t i = 0; i < single; ++i)
            Run({LIRO, "show", songs[i]});
    });
    std::printf("(c) one liro process per song: %.1f ms for %s songs\n", perSong * 1e3,
                Thousands(static_cast<int>(single)).c_str());

    fs::remove_all(dir);
    const bool all = sourcesRight && a && b;
    std::printf("%s\n", all ? "all targets met" : "some targets missed");
    return all ? 0 : 1;
}
