// Every system call of a save fails in turn, through a preloaded shim: the song is always the
// old or the new file, liro's exit status and message say which, and no copy is left behind.

#include "LiroRun.h"

#include "lyrics/SongFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

using lirotest::Result;
using lyrics::SaveFailure;
using lyrics::SaveFailureText;
using testfiles::Slurp;
using testfiles::Spit;
namespace fs = std::filesystem;

const std::string kDocument =
    R"({"header":{"title":"새 노래","genre":"Ballad"},"lines":[{"start":"12","text":"첫 줄"}]})";

// The calls of a save the shim can fail, and those that move bytes (which may come up short).
const std::vector<std::string> kCalls = {
    "open",      "openat", "fstat",  "read",   "pread",    "write",    "copy_file_range",
    "fdatasync", "fsync",  "fchmod", "fchown", "renameat", "unlinkat", "flock"};
const std::set<std::string> kTransfers = {"read", "pread", "write", "copy_file_range"};
// Calls that only the song's copy makes: a full disk there is reported as such.
const std::set<std::string> kCopyWrites = {"write", "copy_file_range", "fdatasync"};

std::string Message(SaveFailure failure) {
    std::string text(SaveFailureText(failure));
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "liro: " + text + "\n";
}

class SaveFaults : public lirotest::LiroFolder {
protected:
    Result Save(const std::string& faults, const std::string& counts = "") {
        std::vector<std::string> environment = {std::string("LD_PRELOAD=") + FAULT_SHIM,
                                                "VOX_FAULT=" + faults,
                                                // a sanitizer runtime need not come first
                                                "ASAN_OPTIONS=verify_asan_link_order=0"};
        if (!counts.empty())
            environment.push_back("VOX_FAULT_COUNT=" + counts);
        return Run({"save", song_, doc_}, "", environment);
    }

    std::map<std::string, long> Counts(const std::string& faults) {
        Spit(song_, old_);
        const fs::path file = counts_.path() / "counts";
        Save(faults, file);
        std::map<std::string, long> counts;
        std::ifstream in(file);
        std::string name;
        long n = 0;
        while (in >> name >> n)
            counts[name] = n;
        return counts;
    }

    // The song is the old or the new file and the outcome says which; no copy is left.
    void Check(const Result& r, bool leftCopyAllowed = false) {
        const std::string now = Slurp(song_);
        ASSERT_TRUE(r.code == 0 || r.code == 1) << r.code << r.err;
        if (r.code == 0) {
            EXPECT_EQ(now, new_);
            EXPECT_EQ(r.out, song_ + " 로 저장하였습니다.\n");
        } else {
            EXPECT_EQ(now, old_);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind("liro: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        std::set<std::string> entries;
        for (const auto& entry : fs::directory_iterator(m_dir))
            entries.insert(entry.path().filename());
        for (const char* own : {"song.mp3", "doc.json", "stdin", "stdout", "stderr"})
            entries.erase(own);
        if (!leftCopyAllowed) {
            EXPECT_TRUE(entries.empty()) << *entries.begin();
        }
        for (const std::string& name : entries)
            fs::remove(m_dir / name);
    }

    void SetUp() override {
        LiroFolder::SetUp();
        // A song with every part: an ID3v2 tag in front, a block and an ID3v1 tag.
        song_ = Copy("id3v2-legacy.mp3");
        fs::rename(song_, m_dir / "song.mp3");
        song_ = m_dir / "song.mp3";
        old_ = Slurp(song_);
        doc_ = Write("doc.json", kDocument);
        ASSERT_EQ(Run({"save", song_, doc_}).code, 0);
        new_ = Slurp(song_);
        ASSERT_NE(new_, old_);
    }

    std::string song_;
    std::string doc_;
    std::string old_;
    std::string new_;
    testfiles::TempFolder counts_;
};

} // namespace

TEST_F(SaveFaults, EveryFailedCallLeavesTheOldOrTheNewSong) {
    // Also with a file system that cannot copy inside the kernel: the read and write path.
    for (const std::string base : {"", "copy_file_range:*:ENOSYS"}) {
        SCOPED_TRACE(base);
        const std::map<std::string, long> counts = Counts(base);
        ASSERT_GT(counts.at(base.empty() ? "copy_file_range" : "pread"), 0);
        int runs = 0;
        for (const std::string& call : kCalls) {
            for (const std::string what : {"EIO", "ENOSPC", "EINTR", "short"}) {
                if ((what == "short" && !kTransfers.count(call)) ||
                    (what == "ENOSPC" && !kCopyWrites.count(call) && call != "openat"))
                    continue;
                for (long n = 1; n <= counts.at(call); ++n) {
                    const std::string fault = call + ":" + std::to_string(n) + ":" + what;
                    SCOPED_TRACE(fault);
                    Spit(song_, old_);
                    const Result r = Save(base.empty() ? fault : fault + "," + base);
                    Check(r);
                    ++runs;
                    // Interrupted and short transfers are resumed; a full disk is named.
                    if ((what == "EINTR" || what == "short") &&
                        (kTransfers.count(call) || call == "fdatasync")) {
                        EXPECT_EQ(r.code, 0) << r.err;
                    }
                    if (what == "ENOSPC" && kCopyWrites.count(call)) {
                        EXPECT_EQ(r.err, Message(SaveFailure::DiskFull));
                    }
                    if (what == "EIO" && call == "pread") {
                        EXPECT_EQ(r.err, Message(SaveFailure::ReadFailed));
                    }
                }
            }
        }
        EXPECT_GT(runs, 40);
    }
}

// The clean-up after a failure can fail too: an interrupted removal is retried; a removal that
// fails for good leaves the copy, but the song and the message stay right.
TEST_F(SaveFaults, FailedCleanUp) {
    struct Case {
        std::string faults;
        std::string message;
        bool copyLeft;
    };
    for (const Case& c : std::vector<Case>{
             {"renameat:1:EIO,unlinkat:1:EINTR", Message(SaveFailure::WriteFailed), false},
             {"fdatasync:1:ENOSPC,unlinkat:*:EIO", Message(SaveFailure::DiskFull), true},
             {"renameat:1:EACCES", Message(SaveFailure::NotWritable), false},
             {"openat:1:EMFILE", Message(SaveFailure::ReadFailed), false},
             {"write:1:EDQUOT", Message(SaveFailure::DiskFull), false},
         }) {
        SCOPED_TRACE(c.faults);
        Spit(song_, old_);
        const Result r = Save(c.faults);
        EXPECT_EQ(r.err, c.message);
        Check(r, c.copyLeft);
    }
}

// Removing a copy a killed save left never stops a save: whichever of its calls fails, the song
// is saved, and the copy is gone unless its own removal failed.
TEST_F(SaveFaults, FailedRemovalOfALeftCopy) {
    struct Case {
        std::string faults;
        bool copyLeft;
    };
    const fs::path left = m_dir / ".voxliro-killedsave";
    for (const Case& c : std::vector<Case>{
             {"", false},
             {"openat:2:EIO", true},  // the folder's listing
             {"openat:3:EIO", true},  // the left copy
             {"flock:2:EIO", true},   // its lock
             {"unlinkat:1:EIO", true} // its removal
         }) {
        SCOPED_TRACE(c.faults);
        Spit(song_, old_);
        Spit(left, "half a song");
        const Result r = Save(c.faults);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(fs::exists(left), c.copyLeft);
        fs::remove(left);
        Check(r);
    }
}
