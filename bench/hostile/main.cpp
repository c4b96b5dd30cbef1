// Hostile songs and lyrics files, each run through `liro show` and `liro save` (or `liro
// import-lrc`), through the loader (LoadTimedLyrics, as the player reads a song) and through the
// editor's document (the song opened, lines imported as Ctrl+L does, saved), each in a
// process of its own: wall time and peak memory (the process's maximum resident set, less that of
// the same process doing nothing). Prints a table and PASS or FAIL: every run under 1 s and
// within twice its input's size plus 64 MiB.
// usage: bench_hostile [FOLDER]   (the files are made in a new folder under FOLDER, default /tmp)

#include "editor/MyEditorDoc.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/SongFile.h"
#include "lyrics/tests/HostileTags.h"
#include "lyrics/tests/TestFiles.h"

#include <QFile>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace hostile;
using testfiles::Slurp;
using testfiles::Spit;
namespace fs = std::filesystem;

namespace {

struct CCost {
    bool ok = false;
    double ms = 0;
    double mib = 0; // peak resident set
};

// Waits for the child and takes its cost from the moment `start`.
CCost Reap(pid_t child, std::chrono::steady_clock::time_point start) {
    CCost cost;
    int status = 0;
    rusage usage{};
    if (child > 0 && ::wait4(child, &status, 0, &usage) == child) {
        cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        cost.ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        cost.mib = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    return cost;
}

// `work` in a forked child of this process.
CCost InChild(const std::function<bool()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(work() ? 0 : 1);
    return Reap(child, start);
}

// A program, its output to /dev/null. Started from a fork, not a vfork: a process's peak counts
// the memory it had before exec, and a fork has this process's present memory, not its highest.
CCost Program(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return Reap(child, start);
}

// An input, made when its row is measured: the song's ID3v2 tag, or the .lrc beside a song.
struct CShape {
    const char* name;
    std::function<std::string()> tag;
    std::function<std::string()> lrc;
};

constexpr const char* kDocument =
    R"({"header":{"title":"New"},"lines":[{"start":"10","text":"a"},{"start":"25","text":"b"}]})";

} // namespace

int main(int argc, char** argv) {
    const fs::path parent = argc > 1 ? argv[1] : "/tmp";
    std::string pattern = (parent / "bench_hostile_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path folder = pattern;
    const std::string audio = Slurp(fs::path(VOX_FIXTURES) / "untagged.mp3");
    const std::string document = (folder / "doc.json").string();
    Spit(document, kDocument);

    const auto tag = [](std::function<std::string()> frames) {
        return [frames = std::move(frames)] { return Tag(frames()); };
    };
    const auto gigabyte = [] { return Bomb("PRIV", std::size_t{1} << 30); };
    const std::vector<CShape> shapes = {
        {"a plain song (for comparison)", tag([] { return Latin1Text("TIT2", "Plain"); }), {}},
        {"CHAP/CTOC nested 20,000 deep", tag([] { return NestedChapters(20000); }), {}},
        {"20,000 TXXX frames", tag([] { return ManyTxxx(20000); }), {}},
        {"a PRIV inflating to 1 GiB", tag(gigabyte), {}},
        {"four of them",
         tag([&] {
             const std::string one = gigabyte();
             return one + one + one + one;
         }),
         {}},
        {"a TIT2 inflating to 1 GiB", tag([] { return Bomb("TIT2", std::size_t{1} << 30); }), {}},
        {"a SYLT inflating to 64 MiB", tag([] { return Bomb("SYLT", 64 * kMiB); }), {}},
        {"a SYLT of 13 million empty entries",
         tag([] { return Frame("SYLT", std::string(kSyltHead) + EmptySyltEntries(13000000)); }),
         {}},
        {"a 50 MB picture (APIC)",
         tag([] { return Latin1Text("TIT2", "Picture") + Picture(50000000); }),
         {}},
        {".lrc: 2,000 stamps on one 990 KB text", tag([] { return Latin1Text("TIT2", "Lrc"); }),
         [] { return StampedLongText(2000, 990000); }},
    };

    std::printf("%-40s %9s  %-19s %-19s %-19s %-19s\n", "input", "size", "liro show", "liro save",
                "loader", "editor document");
    bool pass = true;
    double idleMib = 0;
    for (const CShape& shape : shapes) {
        const fs::path song = folder / "song.mp3";
        const fs::path lrc = folder / "song.lrc";
        const bool lrcShape = bool(shape.lrc);
        fs::remove(lrc);
        std::size_t input = 0;
        {
            const std::string tagBytes = shape.tag();
            Spit(song, tagBytes + audio);
            input = tagBytes.size();
        }
        if (lrcShape) {
            const std::string lrcBytes = shape.lrc();
            Spit(lrc, lrcBytes);
            input = lrcBytes.size();
        }
        // The inputs leave this process before it is measured: a process's peak counts what it
        // held before it started the program measured.
        ::malloc_trim(0);
        const fs::path kept = folder / "song.kept";
        fs::copy_file(song, kept, fs::copy_options::overwrite_existing);
        const auto restore = [&] {
            fs::copy_file(kept, song, fs::copy_options::overwrite_existing);
        };
        const std::string path = song.string();
        const QByteArray qpath = QFile::encodeName(QString::fromStdString(path));
        const CCost idle = InChild([] { return true; });
        idleMib = idle.mib;

        std::vector<CCost> costs;
        costs.push_back(Program({LIRO, "show", path}));
        costs.push_back(lrcShape ? Program({LIRO, "import-lrc", path, lrc.string()})
                                 : Program({LIRO, "save", path, document}));
        restore();
        costs.push_back(InChild([&] {
            lyrics::LoadTimedLyrics(path);
            return true;
        }));
        costs.back().mib -= idle.mib;
        costs.push_back(InChild([&] {
            CMyEditorDoc doc;
            if (!doc.OpenSong(qpath))
                return false;
            QByteArray lines("[00:01.00]a\n[00:02.50]b\n");
            if (lrcShape) {
                QFile file(QString::fromStdString(lrc.string()));
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                lines = file.readAll();
            }
            if (doc.ImportLrc(lines) == 0)
                return false;
            return doc.Save({}).Saved();
        }));
        costs.back().mib -= idle.mib;
        restore();

        std::printf("%-40s %6.1f MB ", shape.name, static_cast<double>(input) / 1e6);
        const double bound = 2.0 * static_cast<double>(input) / kMiB + 64.0;
        for (const CCost& cost : costs) {
            const bool within = cost.ok && cost.ms < 1000 && cost.mib <= bound;
            pass = pass && within;
            std::printf(" %7.1f ms %6.1f MiB%s", cost.ms, cost.mib, within ? " " : "!");
        }
        std::printf("\n");
    }
    std::printf("(liro: the process's peak; loader and editor: above the same process idle, "
                "%.1f MiB)\n",
                idleMib);
    std::printf("%s: every run under 1 s and within twice its input plus 64 MiB\n",
                pass ? "PASS" : "FAIL");
    fs::remove_all(folder);
    return pass ? 0 : 1;
}
