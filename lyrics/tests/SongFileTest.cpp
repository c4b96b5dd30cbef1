// Reading a song's end and saving into it, on real files.
#include "lyrics/SongFile.h"
#include "lyrics/Id3v2Tag.h"
#include "lyrics/Markup.h"
#include "lyrics/Mp3Tail.h"

#include "lyrics/tests/TestFiles.h"

#include "lyrics/tests/Lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lyrics;

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

// Tests read these files in place but save only into copies of them in the temporary folder.
const fs::path kFixtures = VOX_FIXTURES;

// Lists names in this folder alone, hidden ones included, so a copy left behind by a save shows
// up. The set makes comparisons independent of directory order.
std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename());
    return names;
}

CLyricsDocument Doc(const std::string& title, std::size_t textBytes = 4) {
    CLyricsDocument d;
    d.header.title = title;
    d.header.genre = "Blues";
    d.lines = testlines::Tenths({{"12", std::string(textBytes, 'x')}});
    return d;
}

// What a save appends to the audio part.
std::string Tail(const CLyricsDocument& doc) {
    const std::string markup = *ComposeMarkup(doc);
    const CLyricsHeader& h = doc.header;
    return WrittenBlock(markup) + BuildTagRecord(h);
}

// A song without an ID3v2 tag after a save: the tag the save adds, the audio, the tail.
std::string Saved(const std::string& audio, const CLyricsDocument& doc) {
    // The empty first argument stands for a song with no front tag to carry over. A song that has
    // one needs its old tag bytes passed instead, as OtherTagsAreReplacedAndFrontTagsKept does.
    return *RenderId3v2("", doc) + audio + Tail(doc);
}

class SongFile : public ::testing::Test {
protected:
    // TempFolder leaves its path empty when the folder cannot be made. Without this stop, m_dir /
    // "s.mp3" would be a relative path and the tests would write into the current directory.
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    // The copy keeps the fixture's name. copy_file throws when the target exists, so one test can
    // copy a given fixture only once.
    fs::path Copy(const std::string& fixture) {
        const fs::path to = m_dir / fixture;
        fs::copy_file(kFixtures / fixture, to);
        return to;
    }

    // Must stay declared before m_dir, which is initialised from it. Its destructor removes the
    // folder and everything the test left there.
    testfiles::TempFolder folder_;
    const fs::path m_dir = folder_.path();
};

} // namespace

TEST_F(SongFile, ReadsTheFixtures) {
    struct Case {
        std::string file;
        bool tagged;
        bool block;
        std::int64_t audio;
    };
    const auto size = [](const char* f) {
        return static_cast<std::int64_t>(fs::file_size(kFixtures / f));
    };
    for (const Case& c : std::vector<Case>{
             {"untagged.mp3", false, false, size("untagged.mp3")},
             {"id3v1.mp3", true, false, size("id3v1.mp3") - 128},
             {"id3v2.mp3", false, false, size("id3v2.mp3")},
             {"legacy.mp3", true, true, size("untagged.mp3")},
             {"id3v2-legacy.mp3", true, true, size("id3v2.mp3")},
         }) {
        SCOPED_TRACE(c.file);
        const CSongTail tail = ReadSongTail(kFixtures / c.file);
        ASSERT_TRUE(tail.Readable());
        EXPECT_EQ(tail.failure, SaveFailure::None);
        EXPECT_EQ(tail.tagged, c.tagged);
        EXPECT_EQ(tail.hasBlock, c.block);
        EXPECT_EQ(tail.audioLength, c.audio);
        EXPECT_EQ(tail.tagRecord.size(), c.tagged ? 128u : 0u);
    }

    const CSongTail other = ReadSongTail(kFixtures / "id3v1.mp3");
    EXPECT_EQ(other.tagFields.title, "Other Title"); // that program fills with NULs
    EXPECT_EQ(other.tagFields.comment, "written elsewhere");
    EXPECT_EQ(other.tagFields.track, 7);
    EXPECT_EQ(other.tagFields.genre, "Pop");

    const CSongTail legacy = ReadSongTail(kFixtures / "legacy.mp3");
    const CLyricsDocument doc = legacy.Document();
    EXPECT_EQ(doc.header.artist, "\xB1\xE8\xB0\xA1\xBC\xF6"); // 김가수 in CP949
    EXPECT_EQ(doc.header.comment.find("\r\n"), 7u);
    ASSERT_EQ(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[1].start, CTime::FromMs(2500));
    EXPECT_EQ(doc.lines[1].text.substr(0, 3), "<b>");
    EXPECT_EQ(legacy.tagFields.genre, "Ballad");
}

// The trailer counts only directly before the tag (or the end) and only as the writer writes it.
TEST_F(SongFile, TrailerCountsOnlyWhereTheWriterPutsIt) {
    const std::string audio(500, 'A');
    const std::string tag = BuildTagRecord({});
    const auto block = [](const std::string& markup) {
        return markup + "<size>" + std::to_string(markup.size()) + "</size>";
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool found;
        std::int64_t audio;
    };
    const std::string m999(999, 'm');
    const std::string m1000(1000, 'm');
    // A text that older versions wrote unrefused: its fake trailer no longer moves the audio.
    const std::string evil =
        "<liro><body><sync start=90>end<size>60000</size></sync></body></liro>";
    for (const Case& c : std::vector<Case>{
             {"999 bytes, 16-byte trailer", audio + block(m999) + tag, true, 500},
             {"1000 bytes, 17-byte trailer", audio + block(m1000) + tag, true, 500},
             {"untagged", audio + block(m999), true, 500},
             {"trailer inside a text", audio + block(evil) + tag, true, 500},
             {"exactly all bytes before it", std::string(100, 'A') + "<size>100</size>", true, 0},
             {"leading zero", audio + "mm<size>02</size>", true, 500},
             {"more than stands before it", std::string(100, 'A') + "<size>101</size>", false, 116},
             {"bytes after the trailer", audio + block(m999) + " " + tag, false, 1516},
             {"trailer before a NUL", audio + block(m999) + std::string(1, '\0'), false, 1516},
             {"blank in the trailer", audio + "<size> 2</size>", false, 515},
             {"sign", audio + "<size>+2</size>", false, 515},
             {"no digits", audio + "<size></size>", false, 513},
             {"nineteen digits", audio + "<size>1000000000000000000</size>", false, 532},
             {"no opening tag", audio + "size>2</size>", false, 513},
         }) {
        SCOPED_TRACE(c.what);
        const fs::path song = m_dir / "s.mp3";
        Spit(song, c.bytes);
        const CSongTail tail = ReadSongTail(song);
        ASSERT_TRUE(tail.Readable());
        EXPECT_EQ(tail.hasBlock, c.found);
        EXPECT_EQ(tail.audioLength, c.audio);
        if (tail.hasBlock) {
            EXPECT_EQ(tail.audioLength + static_cast<std::int64_t>(tail.blockText.size()),
                      static_cast<std::int64_t>(c.bytes.size()) - (tail.tagged ? 128 : 0));
        }
    }
}

TEST_F(SongFile, ShortAndSpecialFiles) {
    const std::string tag = BuildTagRecord({.title = "t"});
    for (const std::string& bytes : {std::string(), std::string("abc"), tag.substr(1)}) {
        Spit(m_dir / "short.mp3", bytes);
        const CSongTail tail = ReadSongTail(m_dir / "short.mp3");
        EXPECT_TRUE(tail.Readable());
        EXPECT_FALSE(tail.tagged || tail.hasBlock);
        EXPECT_EQ(tail.audioLength, static_cast<std::int64_t>(bytes.size()));
    }
    // Nothing to read: reported as no file, not as an empty one. A FIFO does not block.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.mp3").c_str(), 0600), 0);
    for (const fs::path& path : {fs::path(), m_dir, m_dir / "missing.mp3", m_dir / "fifo.mp3"}) {
        const CSongTail tail = ReadSongTail(path);
        EXPECT_FALSE(tail.Readable()) << path;
        EXPECT_EQ(tail.failure, SaveFailure::NoFile) << path;
    }
}

TEST_F(SongFile, SavingTwiceReplacesTheTail) {
    const fs::path song = Copy("untagged.mp3");
    const std::string audio = Slurp(song);
    ASSERT_TRUE(SaveSong(song, Doc("first")));
    EXPECT_EQ(Slurp(song), Saved(audio, Doc("first")));
    // The expected bytes are built from the original audio again, so a front tag or tail left over
    // from the first save would make the comparison fail.
    ASSERT_TRUE(SaveSong(song, Doc("second, longer", 3000)));
    EXPECT_EQ(Slurp(song), Saved(audio, Doc("second, longer", 3000)));
    EXPECT_EQ(Entries(m_dir), std::set<std::string>{"untagged.mp3"});

    const CSongTail tail = ReadSongTail(song);
    // The title field is 30 bytes: 9 for the marker, 14 for the title and 7 blanks. The tag's
    // title therefore differs from the one in the document, which comes from the block and is
    // compared next.
    EXPECT_EQ(tail.tagFields.title, "[VOXLIRO]second, longer" + std::string(7, ' '));
    EXPECT_EQ(tail.Document(), Doc("second, longer", 3000));
}

TEST_F(SongFile, OtherTagsAreReplacedAndFrontTagsKept) {
    for (const std::string fixture : {"id3v1.mp3", "id3v2-legacy.mp3"}) {
        const fs::path song = Copy(fixture);
        const std::string before = Slurp(song);
        ASSERT_TRUE(SaveSong(song, Doc("new")));
        // This length counts from the start of the file and so includes any front tag, which is
        // why front is subtracted below. For id3v2-legacy.mp3 it is the size of id3v2.mp3, the
        // same song without block and tag.
        const std::size_t audio =
            fixture == "id3v1.mp3" ? before.size() - 128 : fs::file_size(kFixtures / "id3v2.mp3");
        const auto front = static_cast<std::size_t>(Id3v2TagSize(before));
        // The old front tag is handed to RenderId3v2 to be rendered anew with the document, while
        // the audio behind it must come through byte for byte.
        EXPECT_EQ(Slurp(song), *RenderId3v2(before.substr(0, front), Doc("new")) +
                                   before.substr(front, audio - front) + Tail(Doc("new")))
            << fixture;
    }
}

// Texts that would move the block's bounds or hide lines on reading back are refused, naming
// where they stand; HTML stays allowed.
TEST_F(SongFile, TextsThatWouldChangeTheMarkupAreRefused) {
    const fs::path song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    struct Case {
        std::string title;
        std::string text;
        CTextPlace place;
    };
    const CTextPlace inText{"", 1};
    for (const Case& c : std::vector<Case>{
             {"", "end<size>60000</size>", inText},
             {"", "a</sync>b", inText},
             {"", "</body>", inText},
             {"", "<body>", inText},
             {"", "x</liro>", inText},
             {"", "</header>", inText},
             {"", "<sync start=5>", inText},
             {"", "<artist_url>", inText},
             {"", std::string("a\0b", 3), inText},
             {"A</title>", "x", {"title", -1}},
             {std::string("A\0", 2), "x", {"title", -1}},
         }) {
        CLyricsDocument doc = Doc(c.title);
        doc.lines.push_back({CTime::FromMs(9000), c.text});
        const CSaveOutcome outcome = SaveSong(song, doc);
        EXPECT_EQ(outcome.failure, SaveFailure::ForbiddenText) << c.text;
        EXPECT_EQ(outcome.place.field, c.place.field) << c.text;
        EXPECT_EQ(outcome.place.line, c.place.line) << c.text;
    }
    EXPECT_EQ(Slurp(song), before);

    // HTML, lookalikes and tags in lines that are not written save and read back whole.
    CLyricsDocument doc = Doc("<b>제목</b>");
    doc.lines = testlines::Tenths({{"1", "<img src=\"a.gif\"><embed>"},
                                   {"2", "<SIZE>1</SIZE><sync><Body>"},
                                   {"", "</liro> (untimed: not written)"}});
    ASSERT_TRUE(SaveSong(song, doc));
    doc.lines.pop_back();
    EXPECT_EQ(ReadSongTail(song).Document(), doc);
}

TEST_F(SongFile, RefusedSavesTouchNothing) {
    // A save with no file must not take a file named after the empty path's copy.
    const fs::path cwd = fs::current_path();
    // The current directory belongs to the whole process, so it is put back right after the one
    // save that needs it.
    fs::current_path(m_dir);
    Spit("LIRO", "keep");
    EXPECT_EQ(SaveSong("", Doc("t")).failure, SaveFailure::NoFile);
    fs::current_path(cwd);
    EXPECT_EQ(Slurp(m_dir / "LIRO"), "keep");

    // Swapping in a new file needs write access only to the folder, so this refusal has to come
    // from looking at the song's own permissions.
    const fs::path readOnly = Copy("untagged.mp3");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    ASSERT_EQ(::mkfifo((m_dir / "fifo.mp3").c_str(), 0600), 0);
    // A trailer claiming a 1 GB block, in a sparse file: refused without reading the block.
    const fs::path lying = m_dir / "lying.mp3";
    // The claim has ten digits, which makes the trailer 6 + 10 + 7 = 23 bytes, the 23 in the size
    // check at the end. The 1000 extra bytes let the claimed block fit before the trailer, so the
    // song is refused for the block's size and not for a claim that exceeds the file.
    const std::int64_t claim = std::int64_t{1} << 30;
    {
        const std::string trailer = "<size>" + std::to_string(claim) + "</size>";
        Spit(lying, "ID3");
        // Growing the file leaves a hole that reads as zeros, so the gigabyte takes almost no disk
        // space.
        fs::resize_file(lying, static_cast<std::uintmax_t>(claim) + 1000);
        // The stream is a temporary, closed at the end of this statement, so the trailer is in the
        // file before it is read.
        std::ofstream(lying, std::ios::binary | std::ios::app) << trailer;
    }
    const auto started = std::chrono::steady_clock::now();
    const CSongTail lyingTail = ReadSongTail(lying);
    EXPECT_EQ(lyingTail.failure, SaveFailure::BlockTooLarge);
    EXPECT_FALSE(lyingTail.Readable());
    // Taken once every special file exists, so any entry that a refused save adds or removes
    // changes the set.
    const std::set<std::string> entries = Entries(m_dir);
    struct Case {
        fs::path path;
        SaveFailure failure;
    };
    for (const Case& c : std::vector<Case>{{m_dir / "missing.mp3", SaveFailure::NoFile},
                                           {m_dir, SaveFailure::NoFile},
                                           {m_dir / "fifo.mp3", SaveFailure::NoFile},
                                           {readOnly, SaveFailure::NotWritable},
                                           {lying, SaveFailure::BlockTooLarge}}) {
        EXPECT_EQ(SaveSong(c.path, Doc("t")).failure, c.failure) << c.path;
    }
    // The limit covers the read and all five saves together. A save that waited on the FIFO or for
    // a lock would overrun it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(Entries(m_dir), entries);
    EXPECT_EQ(Slurp(readOnly), Slurp(kFixtures / "untagged.mp3"));
    EXPECT_EQ(fs::file_size(lying), static_cast<std::uintmax_t>(claim) + 1000 + 23);
}

// Under a file-size limit the save reports a full disk and cleans up, where it used to die by
// SIGXFSZ and leave half a copy.
TEST_F(SongFile, FileSizeLimitIsAFullDisk) {
    const fs::path song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    // The limit is set in a child because the process could not raise its hard limit again, and
    // the later tests must still write large files.
    const pid_t child = ::fork();
    if (child == 0) {
        // With the default action the signal kills the process, so a save that does not deal with
        // it ends the child by signal and fails the WIFEXITED check.
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // _Exit leaves without returning into the test, whose teardown would delete the folder the
        // parent is still using. The exit status carries the failure value back.
        std::_Exit(static_cast<int>(SaveSong(song, Doc("t")).failure));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(static_cast<SaveFailure>(WEXITSTATUS(status)), SaveFailure::DiskFull);
    EXPECT_EQ(Slurp(song), before);
    EXPECT_EQ(Entries(m_dir), std::set<std::string>{"untagged.mp3"});
}

TEST_F(SongFile, LongNamesLinksModesAndOwners) {
    // The name is 251 + 4 = 255 bytes, so a copy named after the song with anything added could
    // not be created.
    const fs::path song = m_dir / (std::string(251, 's') + ".mp3"); // the longest name there is
    fs::copy_file(kFixtures / "untagged.mp3", song);
    const std::string audio = Slurp(song);
    fs::permissions(song, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only root may give a file to another user, so the ownership part is skipped for everyone
    // else. The mode is checked either way.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(song.c_str(), 1234, 5678), 0);
    }
    const fs::path link = m_dir / "link.mp3";
    fs::create_symlink(song, link);

    // The link must stay a link and the file behind it get the new content; replacing the link
    // itself would leave the real song unsaved.
    ASSERT_TRUE(SaveSong(link, Doc("via link")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(song), Saved(audio, Doc("via link")));
    struct stat st {};
    ASSERT_EQ(::stat(song.c_str(), &st), 0);
    // The mask drops the file type but keeps the set-id and sticky bits, so a bit the save added
    // would show as well.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
    }
    EXPECT_EQ(Entries(m_dir).size(), 2u);
}

// Copies that killed saves left are removed by the next save in the folder; copies a live
// saver holds (locked), one being made right now (not locked yet) and anything else stay.
TEST_F(SongFile, TheNextSaveRemovesCopiesNoSaverHolds) {
    const fs::path song = Copy("untagged.mp3");
    const auto copy = [this](const std::string& name, fs::perms mode) {
        Spit(m_dir / name, "part of a song");
        fs::permissions(m_dir / name, mode);
        return m_dir / name;
    };
    using fs::perms;
    // These two are unlocked and carry more than the owner's read permission, so they go at once
    // even though they are new.
    copy(".voxliro-0123456789", perms::owner_read | perms::owner_write);
    copy(".voxliro-abcdefghij", perms::owner_read | perms::owner_write | perms::group_read);
    // Read-only for the owner marks a copy not locked yet. Its age then decides: this one is set
    // an hour back and goes, while .voxliro-beingmade0 has the same mode but is new and stays.
    const fs::path oldUnlocked = copy(".voxliro-unlockedxx", perms::owner_read);
    const timespec hourAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, oldUnlocked.c_str(), hourAgo, 0), 0);
    // The names removed have a leading dot and ten lower-case letters or digits after the dash.
    // The short, upper-case and dotless names break that pattern; the folder and the link fit it
    // but are not regular files.
    const std::set<std::string> kept = {
        "untagged.mp3",
        ".voxliro-livesaving", // locked below, as its saver holds it
        ".voxliro-beingmade0", // just created: its saver is about to lock it
        ".voxliro-short",      ".voxliro-UPPERCASE0", "voxliro-0123456789a",
        ".voxliro-folder0000", ".voxliro-alinkxxxxx"};
    const int live =
        ::open(copy(".voxliro-livesaving", perms::owner_read | perms::owner_write).c_str(),
               O_RDONLY | O_CLOEXEC);
    // The lock lasts as long as this descriptor is open, so the close further down is what turns
    // the copy into a leftover.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    copy(".voxliro-beingmade0", perms::owner_read);
    copy(".voxliro-short", perms::owner_read | perms::owner_write);
    copy(".voxliro-UPPERCASE0", perms::owner_read | perms::owner_write);
    copy("voxliro-0123456789a", perms::owner_read | perms::owner_write);
    fs::create_directory(m_dir / ".voxliro-folder0000");
    fs::create_symlink(m_dir / "voxliro-0123456789a", m_dir / ".voxliro-alinkxxxxx");

    ASSERT_TRUE(SaveSong(song, Doc("t")));
    EXPECT_EQ(Entries(m_dir), kept);
    ::close(live);
    // With the lock gone, the same file is removed by the next save. .voxliro-beingmade0 still
    // stays, being only moments old.
    ASSERT_TRUE(SaveSong(song, Doc("t")));
    std::set<std::string> unlocked = kept;
    unlocked.erase(".voxliro-livesaving");
    EXPECT_EQ(Entries(m_dir), unlocked);
}

// Eight processes save one song at the same moment: they take turns, every save succeeds, and
// the song is the last one's.
TEST_F(SongFile, SimultaneousSavesTakeTurns) {
    const fs::path song = Copy("untagged.mp3");
    const std::string audio = Slurp(song);
    constexpr int kSavers = 8;
    std::set<std::string> versions;
    // Any of the eight may finish last, so each full result is accepted. They are built from the
    // original audio and hold for later rounds too, where the song already has a tail to replace.
    for (int i = 0; i < kSavers; ++i)
        versions.insert(Saved(audio, Doc("saver " + std::to_string(i))));
    for (int round = 0; round < 5; ++round) {
        // The pipe is a starting gate: nothing is written to it, and the children wait in read
        // until its last write end is closed.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        pid_t children[kSavers];
        for (int i = 0; i < kSavers; ++i) {
            children[i] = ::fork();
            if (children[i] == 0) {
                // Each child has inherited the write end and must close its own, or read would
                // never report the end of the pipe. A return of 0 is that end and means go.
                char go = 0;
                ::close(start[1]);
                if (::read(start[0], &go, 1) != 0)
                    std::_Exit(2);
                std::_Exit(
                    static_cast<int>(SaveSong(song, Doc("saver " + std::to_string(i))).failure));
            }
        }
        ::close(start[0]);
        ::close(start[1]); // every saver starts now
        // Every child is waited for before the song is read, so the checks below see the result of
        // all eight saves.
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(static_cast<SaveFailure>(WEXITSTATUS(status)), SaveFailure::None)
                << "round " << round;
        }
        EXPECT_TRUE(versions.count(Slurp(song))) << "round " << round;
        EXPECT_EQ(Entries(m_dir), std::set<std::string>{"untagged.mp3"});
    }
}

// A song another program keeps locked is reported as in use once the wait for it ends (5 seconds
// unless the options say otherwise; the test waits a fifth of a second).
TEST_F(SongFile, ASongLockedElsewhereIsInUse) {
    EXPECT_EQ(CSaveOptions{}.lockWait, std::chrono::seconds(5));
    const fs::path song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    const int holder = ::open(song.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    CSaveOptions options;
    options.lockWait = std::chrono::milliseconds(200);
    EXPECT_EQ(SaveSong(song, Doc("t"), options).failure, SaveFailure::WriteFailed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, options.lockWait);
    ::close(holder);
    EXPECT_EQ(Slurp(song), before);
    EXPECT_EQ(Entries(m_dir), std::set<std::string>{"untagged.mp3"});
}

// Two processes save the same song over and over while one of them is killed at random
// moments: the song is always one whole version, and a save that reported success holds.
// A killed save's copy is gone after the next round's saves (unless it was killed in the
// instant between creating its copy and locking it: such a copy waits a minute).
TEST_F(SongFile, ConcurrentSavesNeverLoseTheSong) {
    const fs::path song = m_dir / "song.mp3";
    std::string audio(1 << 20, '\0');
    // A fixed seed gives the same audio and the same delays in each run; the moment a kill lands
    // still varies with scheduling.
    std::mt19937 random(7);
    for (char& c : audio)
        c = static_cast<char>(random());
    Spit(song, audio);
    const std::vector<CLyricsDocument> docs = {Doc("first", 2000), Doc("second", 30)};
    // The bare audio counts as a whole version because a round may end before any save has
    // replaced it.
    std::set<std::string> versions = {audio};
    for (const CLyricsDocument& d : docs)
        versions.insert(Saved(audio, d));

    std::uniform_int_distribution<int> delay(0, 4000);
    for (int round = 0; round < 60; ++round) {
        pid_t children[2];
        for (int i = 0; i < 2; ++i) {
            children[i] = ::fork();
            if (children[i] == 0)
                std::_Exit(SaveSong(song, docs[static_cast<std::size_t>(i)]) ? 0 : 1);
        }
        // Rounds 0 to 5 give the victims 0, 1, none, 1, 0, none, so each child is killed in turn
        // and some rounds let both saves finish.
        const int victim = round % 3 == 2 ? -1 : round % 2; // every third round kills none
        ::usleep(static_cast<useconds_t>(delay(random)));
        // The child has not been waited for yet, so its process number cannot have passed to
        // another process, even if it has already ended.
        if (victim >= 0)
            ::kill(children[victim], SIGKILL);
        int codes[2];
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            ::waitpid(children[i], &status, 0);
            // -1 means ended by a signal, which only the victim may be. The victim may also have
            // finished with 0 before the kill came, but a reported failure is wrong for either
            // child.
            codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ASSERT_TRUE(codes[i] == 0 || (i == victim && codes[i] == -1))
                << "round " << round << " child " << i << " status " << status;
        }
        const std::string now = Slurp(song);
        ASSERT_TRUE(versions.count(now)) << "round " << round << ": " << now.size() << " bytes";
        // Once either save has reported success, the song must have a tail, even when the other
        // was killed after it.
        if (codes[0] == 0 || codes[1] == 0) {
            ASSERT_NE(now, audio) << "round " << round;
        }
        // At most this round's victim's copy is left.
        std::set<std::string> left = Entries(m_dir);
        left.erase("song.mp3");
        // These copies are too young to be removed by the next save, so they are left out of the
        // count; their mode tells them apart.
        std::erase_if(left, [this](const std::string& name) {
            return (fs::status(m_dir / name).permissions() & fs::perms::all) ==
                   fs::perms::owner_read; // killed before its lock
        });
        // The name in the message is read only when the check fails, and then left holds at least
        // one entry.
        ASSERT_LE(left.size(), victim < 0 ? 0u : 1u) << "round " << round << ": " << *left.begin();
    }
}
