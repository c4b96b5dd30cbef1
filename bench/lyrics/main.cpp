// Measures, in one run, the lyrics library against its speed targets and prints PASS or FAIL:
//  (a) reading the tails of 1,000 files (ReadSongTail) against open + pread of the last
//      192 bytes + close on the same files: at most 3 times the floor;
//  (b) saving into a 10 MB file (SaveSong, flushed to the disk) against the least a crash-safe
//      save of the same bytes does (save_floor.c: a new file beside the song, the audio copied
//      inside the kernel, the rest written, fdatasync, rename, the folder flushed): at most 1.2
//      times; the same in /dev/shm for the record, where no flush reaches a disk;
//  (c) ParseMarkup on blocks of 100 KB, 1 MB and 5 MB: ten times the input costs at most twelve
//      times the time (five times at most six); the same blocks damaged (read by the general
//      search and removal) for the record.
// Each figure is the best of several rounds, since the machine may be shared (the saves' medians
// are printed too).
// usage: bench_lyrics [FOLDER]   (files are made in a new folder under FOLDER, default /tmp)

#include "bench/lyrics/save_floor.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/Markup.h"
#include "lyrics/SongFile.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace lyrics;

namespace fs = std::filesystem;

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    ::clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The best of several rounds: wall-clock time for work that waits on the disk, the thread's
// processor time for pure computation (what other programs take of the machine then does not
// count).
double BestOf(int rounds, const std::function<void()>& work, clockid_t clock = CLOCK_MONOTONIC) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const double start = Seconds(clock);
        work();
        best = std::min(best, Seconds(clock) - start);
    }
    return best;
}

void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A song's worth of lyrics whose markup grows to about `bytes`: Korean lines, with the chorus
// repeated.
CLyricsDocument Lyrics(std::size_t bytes) {
    CLyricsDocument doc;
    doc.header = {"\xB0\xA1\xBC\xF6", "\xC1\xA6\xB8\xF1", "", "2003", "Ballad", "", "", ""};
    std::size_t size = 0;
    for (std::size_t i = 0; size < bytes; ++i) {
        const std::string text = i % 8 < 2 ? "\xC8\xC4\xB7\xC5 chorus line " + std::to_string(i % 8)
                                           : "\xB0\xA1\xBB\xE7 line " + std::to_string(i);
        doc.lines.push_back({CTime::FromTenths(std::int64_t(10 + 25 * i)), text});
        if (i % 256 == 0 || size + 40 * 256 > bytes)
            size = ComposeMarkup(doc)->size();
    }
    return doc;
}

// The block text of those lyrics: markup and size trailer.
std::string Block(std::size_t bytes) {
    const std::string markup = *ComposeMarkup(Lyrics(bytes));
    return markup + "<size>" + std::to_string(markup.size()) + "</size>";
}

bool Report(const char* what, double ours, double reference, double limit) {
    const double ratio = ours / reference;
    const bool pass = ratio <= limit;
    std::printf("%-58s %10.3f ms vs %10.3f ms  ratio %5.2f (target <= %.1f)  %s\n", what,
                ours * 1e3, reference * 1e3, ratio, limit, pass ? "PASS" : "FAIL");
    return pass;
}

bool TailReading(const fs::path& dir) {
    const std::string tail =
        Block(2000) + BuildTagRecord({.artist = "artist", .title = "title", .genre = "Pop"});
    std::vector<std::string> files;
    for (int i = 0; i < 1000; ++i) {
        files.push_back(dir / ("song" + std::to_string(i) + ".mp3"));
        Spit(files.back(), std::string(16384 + i, '\xFF') + tail);
    }
    std::size_t found = 0;
    const double ours = BestOf(7, [&] {
        for (const std::string& f : files)
            found += ReadSongTail(f).hasBlock;
    });
    const double floor = BestOf(7, [&] {
        char buffer[192];
        for (const std::string& f : files) {
            const int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
            found += ::pread(fd, buffer, sizeof buffer,
                             static_cast<off_t>(fs::file_size(f)) - 192) == 192;
            ::close(fd);
        }
    });
    return found > 0 && Report("(a) tails of 1,000 files / open+pread 192+close", ours, floor, 3.0);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The save against the floor in `dir`; judged against the target unless `forTheRecord`.
bool Saving(const fs::path& dir, bool forTheRecord) {
    const std::string song = dir / "big.mp3";
    std::string bytes(std::size_t{10} << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 2654435761u >> 13);
    Spit(song, bytes);
    const CLyricsDocument lyrics = Lyrics(2000);
    // A first save gives the song its tag and block, as every later save finds them.
    bool ok = static_cast<bool>(SaveSong(song, lyrics));
    // What the floor writes is what a save writes: the new tag, the audio between the old tag
    // and the block, the block and the ID3v1 record.
    const CSongTail tail = ReadSongTail(song);
    const std::string saved = Slurp(song);
    const std::int64_t tagSize = Id3v2TagSize(saved);
    const auto head = RenderId3v2(std::string_view(saved).substr(0, std::size_t(tagSize)), lyrics);
    const std::string end = WrittenBlock(*ComposeMarkup(lyrics)) + BuildTagRecord(lyrics.header);
    const auto floor = [&] {
        return head && SaveFloor(dir.c_str(), "big.mp3", head->data(), head->size(), tagSize,
                                 tail.audioLength, end.data(), end.size()) == 0;
    };
    ok = ok && floor() && Slurp(song) == saved;
    if (!ok) {
        std::printf("(b) the floor does not write what a save writes\n");
        return false;
    }
    // Rounds of the two alternate, so that both see the same state of the machine (and of the
    // disk, whose flushes vary by milliseconds from one to the next).
    std::vector<double> ours;
    std::vector<double> reference;
    for (int round = 0; round < 15; ++round) {
        ours.push_back(BestOf(1, [&] { ok = ok && SaveSong(song, lyrics); }));
        reference.push_back(BestOf(1, [&] { ok = ok && floor(); }));
    }
    ok = ok && Slurp(song) == saved;
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    if (forTheRecord) {
        std::printf(
            "    for the record, in %s: best %.3f ms vs %.3f ms, ratio %.2f; medians %.3f ms "
            "vs %.3f ms, ratio %.2f\n",
            dir.c_str(), ours[0] * 1e3, reference[0] * 1e3, ours[0] / reference[0], ours[7] * 1e3,
            reference[7] * 1e3, ours[7] / reference[7]);
        return ok;
    }
    std::printf("    saving, medians of the 15 rounds: %.3f ms vs %.3f ms, ratio %.2f\n",
                ours[7] * 1e3, reference[7] * 1e3, ours[7] / reference[7]);
    return ok && Report("(b) saving into a 10 MB file / the floor (save_floor.c)", ours[0],
                        reference[0], 1.2);
}

// The block with a stray '<' after every line: no longer in the form saves write, so read by
// the general search and removal.
std::string Damaged(std::string_view block) {
    std::string out;
    for (std::size_t from = 0;;) {
        const std::size_t at = block.find("</sync>", from);
        if (at == std::string_view::npos) {
            out.append(block.substr(from));
            return out;
        }
        out.append(block.substr(from, at + 7 - from)).append("<");
        from = at + 7;
    }
}

bool Parsing() {
    const std::vector<std::size_t> sizes = {100 << 10, 1 << 20, 5 << 20};
    // The blocks as saved, then damaged, each series on its own so that the other's heap does
    // not weigh on it.
    const auto series = [&sizes](const char* what,
                                 const std::function<std::string(std::size_t)>& make) {
        std::vector<double> times;
        for (std::size_t size : sizes) {
            const std::string block = make(size);
            std::size_t lines = 0;
            const int rounds = size > (1u << 20) ? 5 : 11;
            times.push_back(BestOf(
                rounds, [&] { lines += ParseMarkup(block).lines.size(); },
                CLOCK_THREAD_CPUTIME_ID));
            std::printf("    ParseMarkup on %7zu bytes%s: %9.3f ms of processor time (%zu lines)\n",
                        block.size(), what, times.back() * 1e3,
                        lines / static_cast<std::size_t>(rounds));
        }
        return times;
    };
    const std::vector<double> times = series("", Block);
    const bool a = Report("(c) ParseMarkup 1 MB / 100 KB", times[1], times[0], 12.0);
    const bool b = Report("(c) ParseMarkup 5 MB / 1 MB", times[2], times[1], 6.0);
    const std::vector<double> damaged =
        series(", damaged", [](std::size_t size) { return Damaged(Block(size)); });
    std::printf("    for the record, damaged blocks: 1 MB / 100 KB %.2f, 5 MB / 1 MB %.2f\n",
                damaged[1] / damaged[0], damaged[2] / damaged[1]);
    return a && b;
}

// A new folder under `base`, or an empty path.
fs::path NewFolder(const fs::path& base) {
    const std::string templ = (base / "lyrics-bench-XXXXXX").string();
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        return {};
    return name.data();
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir = NewFolder(argc > 1 ? argv[1] : "/tmp");
    if (dir.empty()) {
        std::perror("bench_lyrics");
        return 1;
    }
    const bool a = TailReading(dir);
    const bool b = Saving(dir, false);
    // Where no flush reaches a disk (a memory file system), what is left is the save's own work
    // against the floor's, without the disk's variation from one flush to the next.
    if (const fs::path memory = NewFolder("/dev/shm"); !memory.empty()) {
        Saving(memory, true);
        fs::remove_all(memory);
    }
    const bool c = Parsing();
    fs::remove_all(dir);
    std::printf("%s\n", a && b && c ? "all targets met" : "some targets missed");
    return a && b && c ? 0 : 1;
}
