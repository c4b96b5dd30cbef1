/*
 * Checks how the end of an MP3 file is read and replaced: the audio, then a markup block closed by
 * a <size> trailer, then a 128-byte tag record. Reading goes in two steps, since ReadBlock has to
 * be told whether ReadTag found a record. Writing also has two: WriteTaggedCopy makes a copy
 * beside the song and ReplaceWithCopy puts it in the song's place. Tests compare whole files byte
 * by byte, and the failure cases check that the song is unchanged.
 */
#include "lyrics/Mp3Tail.h"
#include "lyrics/Markup.h"

#include "lyrics/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lyrics;

namespace fs = std::filesystem;

namespace {

using testfiles::Slurp;
using testfiles::Spit;

const fs::path kFixtures = VOX_FIXTURES;

// Runs in a child: a file size limit makes every write past 4 KB fail, as a full disk would.
// Exits 0 when the write reported failure and left no copy.
[[noreturn]] void WriteUnderSizeLimit(const fs::path& song, std::size_t audio) {
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit returns
    // an error instead, which is the path under test.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both lowered, and an ordinary process cannot raise the hard one
    // again. This is why the function must run in a child.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = WriteTaggedCopy(song, static_cast<std::int64_t>(audio), "m",
                                    BuildTagRecord("", "", "", "", "", ""));
    // _Exit ends the child without running exit handlers or static destructors inherited from the
    // test process.
    std::_Exit(ok || fs::exists(TemporaryCopyPath(song)) ? 1 : 0);
}

class Mp3Tail : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body. Without this, an empty dir_ would turn the
    // paths below into names relative to the working directory.
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }

    // Keeps the fixture's name, and copy_file throws on an existing target, so a test can copy a
    // given fixture once.
    fs::path Copy(const std::string& fixture) {
        const fs::path to = dir_ / fixture;
        fs::copy_file(kFixtures / fixture, to);
        return to;
    }

    // What the editor's save does.
    static bool Save(const fs::path& path, const CLyricsDocument& doc) {
        // The tag has to be read first, because ReadBlock needs to know whether a record follows
        // the block. If a block is found, the audio ends where the block starts; otherwise it ends
        // where the tag reading says. Using the tag's length with a block present would keep the
        // old block as audio.
        const CTagReading tag = ReadTag(path);
        const CBlockReading block = ReadBlock(path, tag.tagged);
        const std::int64_t audio = block.found ? block.audioLength : tag.audioLength;
        const CLyricsHeader& h = doc.header;
        // The record takes the comment before the genre, while the markup has the genre first.
        const std::string record =
            BuildTagRecord(h.title, h.artist, h.album, h.year, h.comment, h.genre);
        // The song is replaced only if the copy was written successfully. The document must begin
        // with a timed line, or ComposeMarkup has no value to dereference.
        return WriteTaggedCopy(path, audio, *ComposeMarkup(doc), record) && ReplaceWithCopy(path);
    }

    static std::string Tail(const CLyricsDocument& doc) {
        const std::string markup = *ComposeMarkup(doc);
        const CLyricsHeader& h = doc.header;
        // Markup, trailer and record follow each other without a gap, and the number counts the
        // markup alone. Built here by hand so that saves are compared with an independent result.
        return markup + "<size>" + std::to_string(markup.size()) + "</size>" +
               BuildTagRecord(h.title, h.artist, h.album, h.year, h.comment, h.genre);
    }

    // The single line is timed, so the document can be composed. textBytes sets the size of the
    // block.
    static CLyricsDocument Doc(const std::string& title, std::size_t textBytes = 4) {
        CLyricsDocument d;
        d.header.title = title;
        d.header.genre = "Blues";
        d.lines = {{"12", std::string(textBytes, 'x')}};
        return d;
    }

    // Must stay declared before dir_, which is initialised from it.
    testfiles::TempFolder folder_;
    const fs::path dir_ = folder_.path();
};

} // namespace

TEST_F(Mp3Tail, ReadsTheFixtures) {
    struct Case {
        std::string file;
        bool tagged;
        bool block;
        std::int64_t audio;
    };
    const auto size = [](const char* f) {
        return static_cast<std::int64_t>(fs::file_size(kFixtures / f));
    };
    // The expected audio length of the legacy files is the size of the matching fixture without a
    // tail. A tag at the front counts as audio, which is why id3v2.mp3 reads as untagged at its
    // full size.
    for (const Case& c : std::vector<Case>{
             {"untagged.mp3", false, false, size("untagged.mp3")},
             {"id3v1.mp3", true, false, size("id3v1.mp3") - 128},
             {"id3v2.mp3", false, false, size("id3v2.mp3")},
             {"legacy.mp3", true, true, size("untagged.mp3")},
             {"id3v2-legacy.mp3", true, true, size("id3v2.mp3")},
         }) {
        SCOPED_TRACE(c.file);
        const std::string path = kFixtures / c.file;
        const CTagReading tag = ReadTag(path);
        const CBlockReading block = ReadBlock(path, tag.tagged);
        EXPECT_EQ(tag.tagged, c.tagged);
        EXPECT_EQ(block.found, c.block);
        // The same choice between the two lengths that Save makes.
        EXPECT_EQ(block.found ? block.audioLength : tag.audioLength, c.audio);
    }

    const CTagReading other = ReadTag(kFixtures / "id3v1.mp3");
    EXPECT_EQ(other.fields.title, "Other Title"); // that program fills with NULs
    EXPECT_EQ(other.fields.comment, "written elsewhere");
    EXPECT_EQ(other.fields.track, 7);
    EXPECT_EQ(other.fields.genre, "Pop");

    const std::string legacy = kFixtures / "legacy.mp3";
    // Header values come back as the stored CP949 bytes, two for each Korean syllable, without
    // conversion.
    const CLyricsDocument doc = ParseMarkup(ReadBlock(legacy, true).text);
    EXPECT_EQ(doc.header.artist, "\xB1\xE8\xB0\xA1\xBC\xF6"); // 김가수 in CP949
    EXPECT_EQ(doc.header.comment.find("\r\n"), 7u);
    ASSERT_EQ(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[1].start, "25");
    // Formatting tags inside a line's text are kept as plain text.
    EXPECT_EQ(doc.lines[1].text.substr(0, 3), "<b>");
    EXPECT_EQ(ReadTag(legacy).fields.genre, "Ballad");
}

TEST_F(Mp3Tail, SavingTwiceReplacesTheTail) {
    const fs::path song = Copy("untagged.mp3");
    const std::string audio = Slurp(song);
    ASSERT_TRUE(Save(song, Doc("first")));
    EXPECT_EQ(Slurp(song), audio + Tail(Doc("first")));
    // The second block is about 3000 bytes longer than the first. The file must again be the audio
    // plus one tail, so the first tail was removed and not taken for audio.
    ASSERT_TRUE(Save(song, Doc("second, longer", 3000)));
    EXPECT_EQ(Slurp(song), audio + Tail(Doc("second, longer", 3000)));
    EXPECT_FALSE(fs::exists(TemporaryCopyPath(song)));

    const CTagReading tag = ReadTag(song);
    // A title field is 30 bytes: the 9-byte prefix and 14 bytes of title make 23, and 7 blanks
    // fill the rest. Reading keeps those blanks.
    EXPECT_EQ(tag.fields.title, "[VOXLIRO]second, longer" + std::string(7, ' '));
    EXPECT_EQ(ParseMarkup(ReadBlock(song, true).text), Doc("second, longer", 3000));
}

TEST_F(Mp3Tail, OtherTagsAreReplacedAndFrontTagsKept) {
    for (const std::string fixture : {"id3v1.mp3", "id3v2-legacy.mp3"}) {
        const fs::path song = Copy(fixture);
        const std::string before = Slurp(song);
        ASSERT_TRUE(Save(song, Doc("new")));
        // One song loses its 128-byte record, the other its block and record. The second length is
        // that of id3v2.mp3, so it includes the front tag, which must survive the save.
        const std::int64_t audio =
            fixture == "id3v1.mp3"
                ? static_cast<std::int64_t>(before.size()) - 128
                : static_cast<std::int64_t>(fs::file_size(kFixtures / "id3v2.mp3"));
        EXPECT_EQ(Slurp(song), before.substr(0, static_cast<std::size_t>(audio)) + Tail(Doc("new")))
            << fixture;
    }
}

TEST_F(Mp3Tail, TrailerWidthFollowsTheMarkupSize) {
    const fs::path song = dir_ / "s.mp3";
    // The number of digits changes between 999 and 1000, making the trailer 16 and then 17 bytes,
    // so its start cannot be assumed to lie at a fixed distance from the tag.
    for (std::size_t markup : {999u, 1000u}) {
        Spit(song, std::string(500, 'A') + std::string(markup, 'm') + "<size>" +
                       std::to_string(markup) + "</size>" + BuildTagRecord("", "", "", "", "", ""));
        const CBlockReading block = ReadBlock(song, true);
        ASSERT_TRUE(block.found);
        EXPECT_EQ(block.audioLength, 500);
        // The text includes the trailer: <size> and </size> are 13 bytes together, plus the
        // digits.
        EXPECT_EQ(block.text.size(), markup + 13 + std::to_string(markup).size());
    }
}

TEST_F(Mp3Tail, TrailersThatDoNotFitMeanNoBlock) {
    const fs::path song = dir_ / "s.mp3";
    const std::string before(100, 'A');
    struct Case {
        std::string digits;
        bool found;
    };
    // 100 bytes stand before the trailer, so 100 puts the start of the block at offset 0, and 101
    // would put it before the file. An empty number still counts as a trailer.
    for (const Case& c : std::vector<Case>{{"100", true}, // exactly everything before it
                                           {"101", false},
                                           {"99999999999", false},
                                           {"999999999999999999999999", false}, // overflows
                                           {"-5", false},
                                           {"", true}}) {
        Spit(song, before + "<size>" + c.digits + "</size>");
        const CBlockReading block = ReadBlock(song, false);
        EXPECT_EQ(block.found, c.found) << c.digits;
        if (block.found) {
            // Without a tag record the block runs to the end of the file, so audio and block
            // together must make up its size.
            EXPECT_EQ(block.audioLength + static_cast<std::int64_t>(block.text.size()),
                      static_cast<std::int64_t>(fs::file_size(song)));
        }
    }
}

TEST_F(Mp3Tail, ShortAndOddFilesReadAsUntaggedWithoutBlock) {
    const std::string tag = BuildTagRecord("t", "", "", "", "", "");
    struct Case {
        std::string bytes;
        bool tagged;
    };
    // The third case is a record without its first byte, so both its length and its opening marker
    // are wrong. In the last case a complete trailer stands before the tag, but its 14 bytes are
    // too few for a block to be looked for.
    for (const Case& c : std::vector<Case>{{"", false},
                                           {"abc", false},
                                           {tag.substr(1), false},
                                           {tag, true}, // tagged, but no room for a window
                                           {"<size>0</size>" + tag, true}}) {
        const fs::path song = dir_ / "short.mp3";
        Spit(song, c.bytes);
        const CTagReading reading = ReadTag(song);
        EXPECT_EQ(reading.tagged, c.tagged) << c.bytes.size();
        EXPECT_FALSE(ReadBlock(song, reading.tagged).found) << c.bytes.size();
    }
    // A folder and a missing file give the same answers as a file without tag or block, and
    // writing a copy of either fails.
    EXPECT_FALSE(ReadTag(dir_).tagged);
    EXPECT_FALSE(ReadBlock(dir_, false).found);
    EXPECT_FALSE(ReadTag(dir_ / "missing.mp3").tagged);
    EXPECT_FALSE(WriteTaggedCopy(dir_, 0, "m", tag));
    EXPECT_FALSE(WriteTaggedCopy(dir_ / "missing.mp3", 0, "m", tag));
}

TEST_F(Mp3Tail, ReadOnlyFilesAreNotWritten) {
    const fs::path song = Copy("untagged.mp3");
    // Renaming a copy over a song needs write permission on the folder, not on the song. Refusing
    // therefore depends on WriteTaggedCopy respecting the song's own mode.
    fs::permissions(song, fs::perms::owner_read | fs::perms::group_read);
    const std::string before = Slurp(song);
    EXPECT_FALSE(WriteTaggedCopy(song, 10, "m", BuildTagRecord("", "", "", "", "", "")));
    EXPECT_FALSE(fs::exists(TemporaryCopyPath(song)));
    EXPECT_EQ(Slurp(song), before);
}

TEST_F(Mp3Tail, FailedWritesReportFailureAndLeaveTheSong) {
    const fs::path song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    // The whole song is passed as audio, so the copy must be larger than the 4096-byte limit for
    // the write to fail. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(WriteUnderSizeLimit(song, before.size()), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Slurp(song), before);
}

TEST_F(Mp3Tail, FailedReplaceKeepsTheSongAndRemovesTheCopy) {
    const fs::path song = Copy("untagged.mp3");
    const std::string before = Slurp(song);
    EXPECT_FALSE(ReplaceWithCopy(song)); // no copy
    EXPECT_EQ(Slurp(song), before);

    const fs::path folder = dir_ / "folder.mp3"; // a non-empty folder cannot be replaced
    // A file cannot be renamed over a folder, so the replace step fails although the copy exists.
    fs::create_directories(folder / "inside");
    Spit(TemporaryCopyPath(folder), "copy");
    EXPECT_FALSE(ReplaceWithCopy(folder));
    // A failed replace must clean up the copy itself, since the caller gets nothing but false.
    EXPECT_FALSE(fs::exists(TemporaryCopyPath(folder)));
    EXPECT_TRUE(fs::is_directory(folder / "inside"));
}

TEST_F(Mp3Tail, LinksAreFollowedAndModesKept) {
    const fs::path song = Copy("untagged.mp3");
    fs::permissions(song, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = dir_ / "link.mp3";
    fs::create_symlink(song, link);
    const std::string audio = Slurp(song);
    // Renaming onto the link's own path would replace the link with a regular file and leave the
    // song as it was. The checks below show that the target is rewritten and the link stays.
    ASSERT_TRUE(Save(link, Doc("via link")));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(song), audio + Tail(Doc("via link")));
    // A newly created file gets its mode from the process defaults, so the song's mode has to be
    // carried over to the copy. The mask compares just the read, write and execute bits.
    EXPECT_EQ(fs::status(song).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
